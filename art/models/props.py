"""The city's props and street furniture, the menu's turntable stage and the mission markers:
rigid models, each one mesh (a spinning or bobbing part rides its own node), origin on the
ground under the footprint's centre, facing +Z: the street side of the pavement they stand on.
The stage alone has its origin on its deck, where the robot's feet go.

    blender -b --factory-startup -P art/models/props.py -- OUT_DIR [NAME...]
"""

import math
import os
import random
import sys

import bmesh
import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
from kit import box, cylinder, g  # noqa: E402


# --- looks ---------------------------------------------------------------------------------

def concrete():
    return kit.material("concrete tex:concrete", (0.6, 0.6, 0.58), roughness=0.9)


def dark_metal():
    return kit.material("metal tex:metal", (0.17, 0.18, 0.2), roughness=0.45, metallic=0.7)


def steel():
    return kit.material("steel", (0.62, 0.64, 0.67), roughness=0.3, metallic=0.9)


def rubber():
    return kit.material("rubber", (0.05, 0.05, 0.05), roughness=0.8)


def white():
    return kit.material("white", (0.95, 0.95, 0.93), roughness=0.5)


def glass():
    return kit.material("glass tex:glass", (0.55, 0.7, 0.8), roughness=0.05, alpha=0.35)


def glow(name, color, strength=4.0):
    """A light: its own colour glowing, casting no shadow."""
    return kit.material(f"{name} noshadow", tuple(c * 0.6 for c in color), roughness=0.4,
                        emission=color, strength=strength)


def leaves(shade=1.0):
    # The scene's slot 0 tints the leaves (autumn streets); slot 1 the bark, as before.
    name = "leaves slot0 tex:leaves" + ("" if shade == 1.0 else f" shade{shade}")
    return kit.material(name, (0.2 * shade, 0.45 * shade, 0.18 * shade), roughness=0.85)


def bark():
    return kit.material("bark slot1 tex:bark", (0.38, 0.25, 0.14), roughness=0.95)


# --- shapes the kit has no helper for -------------------------------------------------------

def lump(name, radius, at, mat, squash=(1.0, 1.0, 1.0), seed=0, rough=0.18, levels=2):
    """A leaf mass: an icosphere pushed in and out at random, then subdivided smooth, so no two
    lumps of a crown look alike. `radius` is the lump's size after smoothing, which pulls an
    icosahedron's corners in to three quarters of their reach."""
    rng = random.Random(seed)
    bm = bmesh.new()
    bm.loops.layers.uv.new("UVMap")
    bmesh.ops.create_icosphere(bm, subdivisions=1, radius=radius / 0.75, calc_uvs=True)
    for v in bm.verts:
        v.co *= 1.0 + rng.uniform(-rough, rough)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(mat)
    obj.location = g(*at)
    obj.scale = (squash[0], squash[2], squash[1])
    return kit.subdivide(obj, levels)


def tier(name, radius, height, base, mat, seed=0, segments=14):
    """One tier of a conifer: a cone bowed out between its tip and a ragged, drooping hem,
    hollowed underneath so the trunk shows through the gap below it."""
    rng = random.Random(seed)
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    tip = bm.verts.new(g(0.0, base + height, 0.0))
    under = bm.verts.new(g(0.0, base + height * 0.25, 0.0))
    waist, hem = [], []
    for i, (x, z) in enumerate(ring_of(segments, 1.0, rng.uniform(0.0, 1.0))):
        reach = radius * (1.0 + rng.uniform(-0.12, 0.1))
        droop = rng.uniform(0.0, 0.22)
        waist.append(bm.verts.new(g(x * reach * 0.62, base + height * 0.42 - droop * 0.3,
                                    z * reach * 0.62)))
        hem.append(bm.verts.new(g(x * reach, base - droop, z * reach)))
    for i in range(segments):
        j = (i + 1) % segments
        bm.faces.new((tip, waist[j], waist[i]))
        bm.faces.new((waist[i], waist[j], hem[j], hem[i]))
        bm.faces.new((under, hem[i], hem[j]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    for face in bm.faces:  # wrapped round the trunk: u around, v up
        for loop in face.loops:
            co = loop.vert.co
            loop[uv].uv = (math.atan2(co.y, co.x) / math.pi, co.z / 2.0)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(mat)
    return kit.smooth(obj)


def ball(name, radius, at, mat, scale=(1.0, 1.0, 1.0), detail=2):
    """A small smooth ball (lamps, scallops): an icosphere, which has no poles to crowd."""
    bm = bmesh.new()
    bm.loops.layers.uv.new("UVMap")
    bmesh.ops.create_icosphere(bm, subdivisions=detail, radius=radius, calc_uvs=True)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(mat)
    obj.location = g(*at)
    obj.scale = (scale[0], scale[2], scale[1])
    return kit.smooth(obj)


def prism(name, profile, length, at=(0.0, 0.0, 0.0), mat=None):
    """A profile of (z, y) points, counter-clockwise seen from +X, drawn out along x: barriers,
    kerbs, anything with one cross-section."""
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    half = length / 2.0
    left = [bm.verts.new(g(-half, y, z)) for z, y in profile]
    right = [bm.verts.new(g(half, y, z)) for z, y in profile]
    n = len(profile)
    bm.faces.new(list(reversed(left)))
    bm.faces.new(right)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((left[i], left[j], right[j], right[i]))
    bm.normal_update()
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    for face in bm.faces:
        across = abs(face.normal.x) > 0.7  # the end caps take the profile as their picture
        for loop in face.loops:
            co = loop.vert.co
            loop[uv].uv = (co.y, co.z) if across else (co.x, co.z + co.y)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    if mat is not None:
        obj.data.materials.append(mat)
    obj.location = g(*at)
    return obj


def carry(mesh, node):
    """Hangs a mesh built about the origin on a node, so it sits at the node's pivot and turns
    or breathes about it."""
    mesh.parent = node
    mesh.matrix_parent_inverse.identity()
    mesh.location = (0.0, 0.0, 0.0)
    return mesh


def one_mesh(name, parts):
    """The model's parts as one mesh: one draw for the whole prop."""
    obj = kit.join(name, parts)
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    return obj


def ring_of(count, radius, phase=0.0):
    """Points round a circle in the ground plane: legs, bolts, lamps."""
    for i in range(count):
        a = phase + 2.0 * math.pi * i / count
        yield math.cos(a) * radius, math.sin(a) * radius


# --- props ---------------------------------------------------------------------------------

def petrol_pump():
    # 1.0 x 2.2 x 0.7 m on its island, the price sign glowing on top; the display faces both
    # ways along z so drivers on either side of the island read it.
    paint = kit.material("paint slot0 tex:paint", (0.85, 0.15, 0.12), roughness=0.45)
    paint_dark = kit.material("paint slot0 shade0.7 tex:paint", (0.6, 0.1, 0.08), roughness=0.5)
    sign = kit.material("sign slot0 tex:paint", (0.85, 0.15, 0.12), roughness=0.4,
                        emission=(0.9, 0.2, 0.1), strength=2.0)
    display = glow("display", (0.3, 1.0, 0.55), 3.0)
    parts = [
        box("island", (1.0, 0.2, 0.7), (0.0, 0.1, 0.0), concrete(), bevel=0.03),
        box("body", (0.8, 1.7, 0.5), (0.0, 1.05, 0.0), paint, bevel=0.05),
        box("band", (0.82, 0.5, 0.52), (0.0, 1.2, 0.0), white(), bevel=0.03),
        box("plinth", (0.84, 0.12, 0.54), (0.0, 0.26, 0.0), paint_dark, bevel=0.02),
        box("display_front", (0.5, 0.2, 0.02), (0.0, 1.45, 0.262), display, bevel=0.0),
        box("display_back", (0.5, 0.2, 0.02), (0.0, 1.45, -0.262), display, bevel=0.0),
        box("sign", (0.9, 0.3, 0.55), (0.0, 2.05, 0.0), sign, bevel=0.04),
        box("sign_neck", (0.3, 0.12, 0.3), (0.0, 1.86, 0.0), dark_metal(), bevel=0.02),
        box("holster", (0.12, 0.28, 0.14), (0.46, 1.0, 0.1), dark_metal(), bevel=0.02),
        cylinder("hose", 0.025, 0.8, (0.5, 0.62, 0.16), rubber(), vertices=8, bevel=0.0),
        box("nozzle", (0.06, 0.2, 0.06), (0.5, 1.08, 0.16), dark_metal(), bevel=0.01,
            rot=(20.0, 0.0, 0.0)),
    ]
    for side in (1.0, -1.0):  # panel seams down the body's front and back
        parts.append(box(f"seam{side}", (0.7, 0.02, 0.02), (0.0, 0.7, 0.255 * side),
                         paint_dark, bevel=0.0))
        parts.append(box(f"keypad{side}", (0.2, 0.14, 0.02), (0.18, 1.08, 0.27 * side),
                         dark_metal(), bevel=0.0))
    one_mesh("petrol_pump", parts)


def crate():
    # A one-metre wooden crate: boards in the crate texture, battens round every edge.
    wood = kit.material("wood slot0 tex:crate", (0.62, 0.46, 0.26), roughness=0.85)
    batten = kit.material("wood slot0 shade0.75 tex:crate", (0.46, 0.33, 0.18), roughness=0.9)
    parts = [box("boards", (0.96, 0.96, 0.96), (0.0, 0.5, 0.0), wood, bevel=0.01, segments=1)]
    t, s = 0.09, 1.0
    for a in (-1.0, 1.0):
        for b in (-1.0, 1.0):
            o = (s - t) / 2.0
            parts.append(box("edge_y", (t, s, t), (a * o, 0.5, b * o), batten, bevel=0.01,
                             segments=1))
            parts.append(box("edge_x", (s - 2 * t, t, t), (0.0, 0.5 + a * o, b * o), batten,
                             bevel=0.01, segments=1))
            parts.append(box("edge_z", (t, t, s - 2 * t), (a * o, 0.5 + b * o, 0.0), batten,
                             bevel=0.01, segments=1))
    for side in (1.0, -1.0):  # a diagonal brace on the front and back
        parts.append(box("brace", (0.08, 1.05, 0.03), (0.0, 0.5, 0.485 * side), batten,
                         bevel=0.0, rot=(0.0, 0.0, 45.0)))
    one_mesh("crate", parts)


def trunk(height, radius, flare=1.35):
    """A tapering trunk with a root flare."""
    return [
        cylinder("trunk", radius, height, (0.0, height / 2, 0.0), bark(), vertices=10,
                 bevel=0.0, radius_top=radius * 0.7),
        cylinder("flare", radius * flare, 0.3, (0.0, 0.15, 0.0), bark(), vertices=10,
                 bevel=0.0, radius_top=radius * 0.95),
    ]


def branch(start, end, radius):
    """A bough from one point to another: it carries a lump of the crown."""
    d = Vector(end) - Vector(start)
    mid = (Vector(start) + Vector(end)) / 2
    pitch = math.degrees(math.atan2(d.z, d.y))
    roll = -math.degrees(math.atan2(d.x, math.hypot(d.y, d.z)))
    return cylinder("branch", radius, d.length, tuple(mid), bark(), vertices=7, bevel=0.0,
                    radius_top=radius * 0.6, rot=(pitch, 0.0, roll))


def tree():
    # The broad street tree: a 2.4 m trunk forking into boughs under a spreading crown about
    # 3.6 m across (its heart 3.4 m up, as the city has always drawn it), a lump on top and
    # smaller ones breaking the outline.
    parts = trunk(2.6, 0.2)
    for end in ((1.1, 3.4, 0.3), (-1.0, 3.4, -0.4), (0.3, 4.2, -0.5), (-0.2, 3.5, 0.9)):
        parts.append(branch((0.0, 2.3, 0.0), end, 0.09))
    crown = [((0.0, 3.4, 0.0), 1.3, (1.15, 0.85, 1.1), 2),
             ((0.4, 4.4, 0.15), 0.95, (1.0, 0.85, 1.0), 2),
             ((-1.15, 3.35, -0.35), 0.75, (1.0, 0.85, 1.0), 2),
             ((1.15, 3.3, 0.45), 0.75, (1.0, 0.85, 1.0), 2),
             ((-0.3, 3.15, 1.15), 0.6, (1.0, 0.85, 1.0), 1),
             ((0.45, 3.2, -1.1), 0.6, (1.0, 0.85, 1.0), 1)]
    for i, (at, r, squash, levels) in enumerate(crown):
        parts.append(lump(f"crown{i}", r, at, leaves(1.0 if i % 2 == 0 else 1.15), squash,
                          seed=11 + i, levels=levels))
    one_mesh("tree", parts)


def tree_round():
    # A young round-headed tree for parks and planters: a straight 2 m trunk, one ball of
    # leaves 2.6 m across with two smaller lumps breaking its outline.
    parts = trunk(2.2, 0.15)
    parts.append(branch((0.0, 1.9, 0.0), (0.4, 2.8, 0.2), 0.07))
    parts.append(branch((0.0, 1.9, 0.0), (-0.4, 2.7, -0.3), 0.07))
    parts.append(lump("crown", 1.3, (0.0, 3.3, 0.0), leaves(), (1.0, 0.95, 1.0), seed=3,
                      rough=0.12))
    parts.append(lump("crown_top", 0.75, (0.35, 4.1, -0.25), leaves(1.15), seed=4))
    parts.append(lump("crown_side", 0.7, (-0.75, 3.1, 0.5), leaves(1.15), seed=5))
    one_mesh("tree_round", parts)


def tree_pine():
    # A conifer about 7 m tall: a thin trunk through four drooping tiers that narrow upwards.
    needles = kit.material("needles slot0 tex:leaves shade0.7", (0.1, 0.3, 0.15), roughness=0.9)
    needles_light = kit.material("needles slot0 tex:leaves shade0.85", (0.13, 0.36, 0.18),
                                 roughness=0.9)
    parts = trunk(6.6, 0.16, flare=1.3)
    tiers = [(1.5, 1.9, 2.1), (2.8, 1.55, 1.9), (4.0, 1.15, 1.7), (5.1, 0.75, 1.5)]
    for i, (base, radius, height) in enumerate(tiers):
        parts.append(tier(f"tier{i}", radius, height, base, needles if i % 2 == 0 else
                          needles_light, seed=40 + i))
    parts.append(lump("tip", 0.3, (0.0, 6.7, 0.0), needles_light, (0.8, 1.6, 0.8), seed=9,
                      levels=1))
    one_mesh("tree_pine", parts)


def street_lamp():
    # A 6 m pole whose 1.4 m arm reaches out over the street (+Z) to the lamp head.
    pole = kit.material("pole slot0 tex:metal", (0.2, 0.22, 0.24), roughness=0.4, metallic=0.6)
    lamp = glow("lamp", (1.0, 0.85, 0.55), 5.0)
    parts = [
        cylinder("base", 0.16, 0.6, (0.0, 0.3, 0.0), pole, vertices=12, radius_top=0.1),
        cylinder("pole", 0.08, 6.0, (0.0, 3.0, 0.0), pole, vertices=12, bevel=0.0,
                 radius_top=0.06),
        cylinder("collar", 0.1, 0.12, (0.0, 5.9, 0.0), pole, vertices=12),
        box("arm", (0.1, 0.1, 1.4), (0.0, 5.95, 0.6), pole, bevel=0.02),
        box("brace", (0.06, 0.06, 0.7), (0.0, 5.65, 0.3), pole, bevel=0.0, rot=(-40.0, 0.0, 0.0)),
        box("head", (0.34, 0.14, 0.6), (0.0, 5.93, 1.2), pole, bevel=0.04, taper=(0.8, 0.85)),
        box("lens", (0.3, 0.04, 0.5), (0.0, 5.85, 1.2), lamp, bevel=0.01),
    ]
    one_mesh("street_lamp", parts)


def stage():
    # The menu's turntable: a 3.4 m disc the robot stands on. Its deck's top is the origin
    # (the robot's feet at y = 0, as on the shop's stand); the drum and a wider foot go
    # down 0.3 m below, a glowing rim round the deck's edge and lamps in the drum.
    deck = kit.material("deck tex:metal", (0.3, 0.32, 0.36), roughness=0.35, metallic=0.6)
    drum = kit.material("drum tex:metal", (0.16, 0.17, 0.2), roughness=0.45, metallic=0.7)
    rim = glow("rim", (0.1, 0.35, 0.7), 4.0)
    lamps = glow("lamps", (0.35, 0.75, 1.0), 3.0)
    parts = [
        cylinder("deck", 1.7, 0.18, (0.0, -0.09, 0.0), deck, vertices=32, bevel=0.02),
        cylinder("foot", 1.85, 0.12, (0.0, -0.24, 0.0), drum, vertices=32, bevel=0.02,
                 segments=1),
        cylinder("hub", 0.5, 0.03, (0.0, 0.005, 0.0), drum, vertices=24, bevel=0.0),
    ]
    torus = bpy.ops.mesh.primitive_torus_add
    torus(major_radius=1.72, minor_radius=0.05, major_segments=40, minor_segments=6,
          location=g(0.0, -0.03, 0.0))
    ring = bpy.context.active_object
    ring.name = "rim"
    ring.data.materials.append(rim)
    parts.append(ring)
    for i, (x, z) in enumerate(ring_of(8, 1.1, math.pi / 8)):  # deck plates' seams
        parts.append(box(f"seam{i}", (0.03, 0.01, 1.1), (x / 2, 0.0, z / 2), drum, bevel=0.0,
                         rot=(0.0, -math.degrees(math.atan2(x, z)), 0.0)))
    for i, (x, z) in enumerate(ring_of(12, 1.79)):
        parts.append(box(f"lamp{i}", (0.2, 0.05, 0.03), (x, -0.24, z), lamps, bevel=0.0,
                         rot=(0.0, math.degrees(math.atan2(x, z)) + 90.0, 0.0)))
    one_mesh("stage", parts)


# --- street furniture ----------------------------------------------------------------------

def bench():
    # A park bench 1.8 m long: slats on two cast-iron ends, its back to the buildings.
    wood = kit.material("wood tex:crate", (0.55, 0.36, 0.2), roughness=0.8)
    iron = kit.material("iron tex:metal", (0.12, 0.14, 0.13), roughness=0.5, metallic=0.6)
    parts = []
    for i in range(3):
        parts.append(box(f"seat{i}", (1.8, 0.04, 0.13), (0.0, 0.45, 0.18 - 0.15 * i), wood,
                         bevel=0.012, segments=1))
    for i in range(2):
        parts.append(box(f"back{i}", (1.8, 0.12, 0.04), (0.0, 0.62 + 0.16 * i, -0.2 - 0.03 * i),
                         wood, bevel=0.012, segments=1, rot=(-12.0, 0.0, 0.0)))
    for x in (-0.75, 0.75):
        parts += [
            box("leg_front", (0.06, 0.43, 0.06), (x, 0.215, 0.2), iron, bevel=0.01, segments=1),
            box("leg_back", (0.06, 0.88, 0.06), (x, 0.45, -0.2), iron, bevel=0.01, segments=1,
                rot=(-8.0, 0.0, 0.0)),
            box("rail", (0.06, 0.05, 0.46), (x, 0.42, 0.0), iron, bevel=0.01, segments=1),
            box("armrest", (0.07, 0.05, 0.42), (x, 0.66, 0.02), iron, bevel=0.015, segments=1),
            box("arm_post", (0.05, 0.2, 0.05), (x, 0.55, 0.2), iron, bevel=0.0),
            box("foot", (0.1, 0.03, 0.6), (x, 0.015, 0.0), iron, bevel=0.0),
        ]
    one_mesh("bench", parts)


def bin_():
    # A litter bin 0.95 m tall: a ribbed drum on a post-mounted collar, domed lid.
    body = kit.material("bin tex:metal", (0.1, 0.28, 0.18), roughness=0.5, metallic=0.4)
    body_dark = kit.material("bin_dark tex:metal", (0.06, 0.17, 0.11), roughness=0.5,
                             metallic=0.4)
    parts = [
        cylinder("drum", 0.27, 0.8, (0.0, 0.46, 0.0), body, vertices=16, bevel=0.02),
        cylinder("foot", 0.22, 0.06, (0.0, 0.03, 0.0), body_dark, vertices=16, bevel=0.0),
        cylinder("collar", 0.285, 0.06, (0.0, 0.8, 0.0), body_dark, vertices=16, bevel=0.01),
        cylinder("lid", 0.29, 0.12, (0.0, 0.89, 0.0), body_dark, vertices=16, bevel=0.02,
                 radius_top=0.2),
        box("slot", (0.26, 0.07, 0.04), (0.0, 0.72, 0.265), rubber(), bevel=0.0),
    ]
    for i, (x, z) in enumerate(ring_of(8, 0.272, math.pi / 8)):  # vertical ribs
        parts.append(box(f"rib{i}", (0.03, 0.6, 0.02), (x, 0.42, z), body_dark, bevel=0.0,
                         rot=(0.0, math.degrees(math.atan2(x, z)), 0.0)))
    one_mesh("bin", parts)


def hydrant():
    # A fire hydrant 0.8 m tall: red barrel, bonnet and cap, hose outlets to the sides and
    # the big pumper outlet facing the street.
    red = kit.material("hydrant", (0.78, 0.08, 0.05), roughness=0.35, metallic=0.2)
    cap = kit.material("hydrant_cap", (0.85, 0.72, 0.15), roughness=0.35, metallic=0.4)
    parts = [
        cylinder("flange", 0.17, 0.06, (0.0, 0.03, 0.0), red, vertices=12, bevel=0.01),
        cylinder("barrel", 0.12, 0.55, (0.0, 0.33, 0.0), red, vertices=12, bevel=0.0),
        cylinder("collar", 0.15, 0.06, (0.0, 0.6, 0.0), red, vertices=12, bevel=0.01),
        cylinder("bonnet", 0.13, 0.12, (0.0, 0.69, 0.0), cap, vertices=12, bevel=0.02,
                 radius_top=0.06),
        cylinder("nut", 0.035, 0.06, (0.0, 0.77, 0.0), cap, vertices=6, bevel=0.0),
        cylinder("pumper", 0.055, 0.1, (0.0, 0.4, 0.15), red, axis="z", vertices=10,
                 segments=1),
        cylinder("pumper_cap", 0.06, 0.035, (0.0, 0.4, 0.21), cap, axis="z", vertices=6,
                 bevel=0.0),
    ]
    for side in (-1.0, 1.0):
        parts.append(cylinder("outlet", 0.045, 0.1, (0.15 * side, 0.45, 0.0), red, axis="x",
                              vertices=8))
        parts.append(cylinder("outlet_cap", 0.05, 0.03, (0.21 * side, 0.45, 0.0), cap,
                              axis="x", vertices=6, bevel=0.0))
    for i, (x, z) in enumerate(ring_of(6, 0.14)):
        parts.append(cylinder(f"bolt{i}", 0.015, 0.03, (x, 0.075, z), steel(), vertices=6,
                              bevel=0.0))
    one_mesh("hydrant", parts)


def bus_stop():
    # A shelter 3.2 m wide, 1.5 m deep and 2.6 m high, open to the street: glass back and
    # ends on a steel frame, a roof, a bench inside and a lit advert at the right-hand end.
    frame = kit.material("frame tex:metal", (0.25, 0.27, 0.3), roughness=0.35, metallic=0.8)
    roof = kit.material("roof slot0", (0.12, 0.36, 0.6), roughness=0.4, metallic=0.3)
    advert = kit.material("advert noshadow", (0.9, 0.85, 0.7), roughness=0.3,
                          emission=(1.0, 0.9, 0.7), strength=3.0)
    wood = kit.material("wood tex:crate", (0.55, 0.36, 0.2), roughness=0.8)
    w, d, h = 3.2, 1.5, 2.5
    parts = []
    for x in (-w / 2 + 0.04, w / 2 - 0.04):
        for z in (-d / 2 + 0.04, d / 2 - 0.1):
            parts.append(box("post", (0.08, h, 0.08), (x, h / 2, z), frame, bevel=0.01,
                             segments=1))
    parts += [
        box("roof", (w + 0.2, 0.12, d + 0.3), (0.0, h + 0.06, 0.1), roof, bevel=0.03),
        box("fascia", (w + 0.22, 0.2, 0.04), (0.0, h + 0.04, d / 2 + 0.26), frame, bevel=0.01),
        box("back_glass", (w - 0.1, 2.0, 0.02), (0.0, 1.2, -d / 2 + 0.04), glass(), bevel=0.0),
        box("back_rail", (w - 0.1, 0.06, 0.05), (0.0, 2.22, -d / 2 + 0.04), frame, bevel=0.0),
        box("back_kick", (w - 0.1, 0.06, 0.05), (0.0, 0.18, -d / 2 + 0.04), frame, bevel=0.0),
        box("end_glass", (0.02, 2.0, d * 0.55), (-w / 2 + 0.04, 1.2, -d * 0.2), glass(),
            bevel=0.0),
        # The advert: a lit panel in a deep frame, its picture facing the pavement.
        box("ad_case", (0.12, 1.9, d * 0.62), (w / 2 - 0.04, 1.2, -d * 0.17), frame,
            bevel=0.02),
        box("ad_front", (0.14, 1.75, d * 0.54), (w / 2 - 0.04, 1.2, -d * 0.17), advert,
            bevel=0.0),
        # The poster on the light box: a bold band and a product shape, seen from both ways.
        box("ad_band", (0.15, 0.35, d * 0.54), (w / 2 - 0.04, 0.6, -d * 0.17), roof, bevel=0.0),
        box("ad_shape", (0.15, 0.6, 0.3), (w / 2 - 0.04, 1.35, -d * 0.17), roof, bevel=0.0),
        box("seat", (1.6, 0.05, 0.36), (-0.5, 0.48, -d / 2 + 0.25), wood, bevel=0.01),
        box("seat_bracket", (1.4, 0.08, 0.06), (-0.5, 0.44, -d / 2 + 0.08), frame, bevel=0.0),
        box("timetable", (0.4, 0.55, 0.03), (-1.1, 1.45, -d / 2 + 0.07), white(), bevel=0.0),
    ]
    one_mesh("bus_stop", parts)


def traffic_light():
    # A 3.4 m signal post: its head faces the oncoming traffic (+Z), red over amber over green,
    # each lens under a hood.
    paint = kit.material("signal tex:metal", (0.14, 0.15, 0.14), roughness=0.5, metallic=0.5)
    lenses = [("red", (1.0, 0.08, 0.04)), ("amber", (1.0, 0.6, 0.05)), ("green", (0.1, 1.0, 0.4))]
    parts = [
        cylinder("base", 0.14, 0.3, (0.0, 0.15, 0.0), paint, vertices=12),
        cylinder("pole", 0.065, 3.2, (0.0, 1.6, 0.0), paint, vertices=10, bevel=0.0),
        box("head", (0.34, 1.0, 0.26), (0.0, 2.95, 0.12), paint, bevel=0.04),
        box("backplate", (0.5, 1.16, 0.03), (0.0, 2.95, -0.02), paint, bevel=0.01),
        box("button_box", (0.14, 0.2, 0.1), (0.0, 1.15, 0.1), paint, bevel=0.02),
    ]
    for i, (name, colour) in enumerate(lenses):
        y = 3.27 - 0.32 * i
        parts.append(cylinder(f"lens_{name}", 0.11, 0.03, (0.0, y, 0.26), glow(name, colour, 5.0),
                              axis="z", vertices=12, bevel=0.0))
        hood = cylinder(f"hood_{name}", 0.135, 0.09, (0.0, y, 0.3), paint, axis="z",
                        vertices=12, bevel=0.0)
        hood_cut(hood)
        parts.append(hood)
    one_mesh("traffic_light", parts)


def hood_cut(obj):
    """Opens a cylinder into a visor: the lower half and both caps go, leaving a shade over
    the lens."""
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    turn = obj.rotation_quaternion
    # Caps are the faces along the cylinder's own axis; "below" is in the model's up (Blender z).
    cut = [f for f in bm.faces
           if abs(f.normal.z) > 0.9 or (turn @ f.calc_center_median()).z < -0.01]
    bmesh.ops.delete(bm, geom=cut, context="FACES")
    bm.to_mesh(obj.data)
    bm.free()
    solid = obj.modifiers.new("solid", "SOLIDIFY")
    solid.thickness = 0.015


def roof_vent():
    # A turbine ventilator on a curb 0.9 m square: the wind turns its head (the spinning node).
    sheet = kit.material("sheet tex:metal", (0.55, 0.57, 0.6), roughness=0.35, metallic=0.8)
    curb = kit.material("curb tex:concrete", (0.45, 0.45, 0.44), roughness=0.9)
    one_mesh("roof_vent", [
        box("curb", (0.9, 0.25, 0.9), (0.0, 0.125, 0.0), curb, bevel=0.02),
        box("flashing", (0.7, 0.12, 0.7), (0.0, 0.31, 0.0), sheet, bevel=0.02, taper=(0.8, 0.8)),
        cylinder("throat", 0.25, 0.3, (0.0, 0.5, 0.0), sheet, vertices=14, bevel=0.0),
    ])
    spin = kit.node("spin_turbine", (0.0, 0.65, 0.0))
    vanes = []
    for i, (x, z) in enumerate(ring_of(12, 0.3)):
        vanes.append(box(f"vane{i}", (0.02, 0.4, 0.14), (x, 0.85, z), sheet, bevel=0.0,
                         rot=(0.0, math.degrees(math.atan2(x, z)) + 60.0, 0.0)))
    vanes += [
        cylinder("ring_low", 0.33, 0.04, (0.0, 0.67, 0.0), sheet, vertices=16, bevel=0.0),
        cylinder("crown", 0.33, 0.16, (0.0, 1.1, 0.0), sheet, vertices=16, bevel=0.02,
                 radius_top=0.1),
    ]
    kit.parent_to(one_mesh("turbine", vanes), spin)


def water_tank():
    # A roof tank: a 2.4 m barrel of staves with a conical cap on four 1.6 m steel legs.
    staves = kit.material("staves tex:crate", (0.45, 0.3, 0.18), roughness=0.9)
    hoop = kit.material("hoop tex:metal", (0.2, 0.2, 0.22), roughness=0.5, metallic=0.7)
    roof = kit.material("tank_roof", (0.28, 0.22, 0.18), roughness=0.8)
    legs, body = 1.6, 2.2
    parts = [
        box("platform", (2.3, 0.12, 2.3), (0.0, legs - 0.06, 0.0), hoop, bevel=0.02),
        cylinder("barrel", 1.15, body, (0.0, legs + body / 2, 0.0), staves, vertices=18,
                 bevel=0.0, radius_top=1.05),
        cylinder("cap", 1.12, 0.7, (0.0, legs + body + 0.35, 0.0), roof, vertices=18,
                 bevel=0.0, radius_top=0.05),
        cylinder("outlet", 0.08, legs, (0.4, legs / 2, 0.4), hoop, vertices=8, bevel=0.0),
    ]
    for y in (0.3, 1.1, 1.9):
        parts.append(cylinder("hoop", 1.16 - y * 0.045, 0.06, (0.0, legs + y, 0.0), hoop,
                              vertices=18, bevel=0.0))
    for i, (x, z) in enumerate(ring_of(4, 1.25, math.pi / 4)):
        parts.append(box(f"leg{i}", (0.12, legs, 0.12), (x * 0.8, legs / 2, z * 0.8), hoop,
                         bevel=0.01, segments=1))
    for x in (-1, 1):  # cross braces between the legs on two faces
        parts.append(box("brace", (0.05, 2.05, 0.05), (x * 0.7, legs / 2, 0.0), hoop, bevel=0.0,
                         rot=(48.0 * x, 0.0, 0.0)))
        parts.append(box("brace", (0.05, 2.05, 0.05), (0.0, legs / 2, x * 0.7), hoop, bevel=0.0,
                         rot=(0.0, 0.0, 48.0 * x)))
    parts.append(box("ladder_l", (0.05, body + 0.4, 0.05), (-0.2, legs + body / 2, 1.2), hoop,
                     bevel=0.0))
    parts.append(box("ladder_r", (0.05, body + 0.4, 0.05), (0.2, legs + body / 2, 1.2), hoop,
                     bevel=0.0))
    for i in range(7):
        parts.append(box(f"ladder_rung{i}", (0.4, 0.03, 0.03),
                         (0.0, legs + 0.2 + 0.32 * i, 1.2), hoop, bevel=0.0))
    one_mesh("water_tank", parts)


def antenna():
    # A 5 m roof mast: a lattice of three legs tied by rungs, dishes and whips near the top,
    # and a red warning light blinking on its tip for low aircraft.
    steel_red = kit.material("mast", (0.75, 0.18, 0.12), roughness=0.5, metallic=0.5)
    mast_white = white()
    beacon = kit.material("beacon blink1 noshadow", (0.6, 0.05, 0.03), roughness=0.3,
                          emission=(1.0, 0.08, 0.04), strength=6.0)
    height = 5.0
    parts = [box("footing", (0.9, 0.15, 0.9), (0.0, 0.075, 0.0), concrete(), bevel=0.02)]
    feet = list(ring_of(3, 0.28, math.pi / 2))
    for i, (x, z) in enumerate(feet):
        parts.append(cylinder(f"chord{i}", 0.025, height, (x * 0.7, height / 2 + 0.15, z * 0.7),
                              steel(), vertices=6, bevel=0.0))
    for j in range(8):  # rungs in the mast's colours, red and white by turns
        y = 0.5 + j * 0.6
        mat = steel_red if j % 2 == 0 else mast_white
        for i in range(3):
            (x0, z0), (x1, z1) = feet[i], feet[(i + 1) % 3]
            mid = ((x0 + x1) * 0.35, y, (z0 + z1) * 0.35)
            yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
            parts.append(box(f"rung{j}_{i}", (0.03, 0.03, 0.34), mid, mat, bevel=0.0,
                             rot=(0.0, yaw, 0.0)))
    parts += [
        cylinder("dish", 0.35, 0.08, (0.0, 3.6, 0.3), mast_white, axis="z", vertices=14,
                 bevel=0.0, radius_top=0.2),
        cylinder("whip", 0.015, 1.4, (0.0, height + 0.85, 0.0), steel(), vertices=5, bevel=0.0),
        box("panel", (0.2, 0.8, 0.06), (0.26, 4.2, -0.1), mast_white, bevel=0.01,
            rot=(0.0, 60.0, 0.0)),
        cylinder("lamp_base", 0.08, 0.08, (0.0, height + 0.2, 0.0), steel(), vertices=8,
                 bevel=0.0),
        ball("lamp", 0.09, (0.0, height + 0.3, 0.0), beacon),
    ]
    one_mesh("antenna", parts)


def awning():
    # A shop front's canopy 3 m wide, hung at 2.6 m on the facade (its back, at z = -0.6) and
    # reaching 1.2 m over the pavement: stripes in the shop's colour and white, a scalloped
    # valance, folding arms.
    stripe = kit.material("canvas slot0 tex:cloth", (0.7, 0.12, 0.12), roughness=0.85)
    plain = kit.material("canvas_white tex:cloth", (0.93, 0.92, 0.86), roughness=0.85)
    arm = kit.material("arm tex:metal", (0.2, 0.2, 0.22), roughness=0.4, metallic=0.7)
    width, reach, top, drop = 3.0, 1.2, 2.9, 0.45
    slope = math.degrees(math.atan2(drop, reach))
    length = math.hypot(drop, reach)
    count = 10
    parts = []
    for i in range(count):
        x = -width / 2 + width * (i + 0.5) / count
        mat = stripe if i % 2 == 0 else plain
        parts.append(box(f"stripe{i}", (width / count, 0.025, length),
                         (x, top - drop / 2, 0.0), mat, bevel=0.0, rot=(slope, 0.0, 0.0)))
        parts.append(box(f"flap{i}", (width / count, 0.22, 0.02),
                         (x, top - drop - 0.1, reach / 2), mat, bevel=0.0))
        parts.append(ball(f"scallop{i}", width / count / 2, (x, top - drop - 0.21, reach / 2),
                          mat, scale=(1.0, 0.5, 0.1), detail=1))
    parts += [
        box("rail", (width + 0.1, 0.1, 0.08), (0.0, top + 0.02, -reach / 2 + 0.04), arm,
            bevel=0.02),
        box("bar", (width + 0.04, 0.05, 0.05), (0.0, top - drop, reach / 2 - 0.01), arm,
            bevel=0.01),
    ]
    for x in (-width / 2 + 0.1, width / 2 - 0.1):
        parts.append(box("arm", (0.04, 0.04, length), (x, top - drop / 2 - 0.05, 0.0), arm,
                         bevel=0.0, rot=(slope, 0.0, 0.0)))
    one_mesh("awning", parts)


def planter():
    # A concrete planter 1.2 m square and 0.55 m high, heaped with shrubs.
    soil = kit.material("soil", (0.2, 0.14, 0.09), roughness=1.0)
    parts = [
        box("tub", (1.2, 0.5, 1.2), (0.0, 0.25, 0.0), concrete(), bevel=0.04, taper=(1.06, 1.06)),
        box("lip", (1.3, 0.06, 1.3), (0.0, 0.53, 0.0), concrete(), bevel=0.02),
        box("soil", (1.08, 0.05, 1.08), (0.0, 0.52, 0.0), soil, bevel=0.0),
    ]
    shrubs = [((0.0, 0.78, 0.0), 0.42), ((0.3, 0.68, 0.25), 0.3), ((-0.3, 0.68, -0.2), 0.3),
              ((-0.25, 0.66, 0.3), 0.26)]
    for i, (at, r) in enumerate(shrubs):
        parts.append(lump(f"shrub{i}", r, at, leaves(1.0 if i % 2 == 0 else 1.15),
                          (1.0, 0.8, 1.0), seed=20 + i, levels=1))
    one_mesh("planter", parts)


def barrier():
    # A concrete road barrier 2 m long and 0.8 m high, the safety-shape profile with a
    # reflective band along each face.
    band = kit.material("reflector noshadow", (0.9, 0.75, 0.1), roughness=0.3,
                        emission=(0.9, 0.7, 0.1), strength=0.6)
    profile = [(0.3, 0.0), (0.3, 0.08), (0.2, 0.3), (0.1, 0.8), (-0.1, 0.8), (-0.2, 0.3),
               (-0.3, 0.08), (-0.3, 0.0)]
    parts = [prism("barrier", profile, 2.0, mat=concrete())]
    for side in (1.0, -1.0):
        lean = math.degrees(math.atan2(0.1, 0.5))
        parts.append(box("band", (1.8, 0.08, 0.01), (0.0, 0.6, side * 0.141), band, bevel=0.0,
                         rot=(side * lean, 0.0, 0.0)))
    for x in (-0.6, 0.6):  # forklift slots at the foot
        parts.append(box("slot", (0.3, 0.07, 0.62), (x, 0.035, 0.0), rubber(), bevel=0.0))
    one_mesh("barrier", parts)


# --- markers -------------------------------------------------------------------------------

MARKER_LOOP = 5.25  # seconds: the arrow turns once, bobs twice and the ring breathes three times


def marker_looks(colour):
    """The slot-0 glow a marker is drawn in: the ring solid, its floor and beam see-through."""
    def look(name, alpha, strength):
        return kit.material(f"{name} slot0 noshadow", colour, roughness=0.3, emission=colour,
                            strength=strength, alpha=alpha)
    return look("ring", 1.0, 3.0), look("floor", 0.35, 1.5), look("beam", 0.16, 2.0)


def loop(obj, name, seconds, pose, steps=24):
    """A seamless looping action on a node: `pose(t)` for t in 0..1 gives (lift in metres, yaw
    in degrees, scale); the last key repeats the first. The turn is keyed as an angle (the
    game's yaw is Blender's z) so a whole turn samples evenly."""
    act = bpy.data.actions.new(name)
    obj.animation_data_create()
    obj.animation_data.action = act
    rest = obj.location.copy()
    obj.rotation_mode = "XYZ"
    for i in range(steps + 1):
        lift, yaw, scale = pose(i / steps)
        frame = kit.seconds(seconds) * i / steps
        obj.location = rest + g(0.0, lift, 0.0)
        obj.rotation_euler = (0.0, 0.0, math.radians(yaw))
        obj.scale = (scale, scale, scale)
        for path in ("location", "rotation_euler", "scale"):
            obj.keyframe_insert(path, frame=frame)
    for curve in act.fcurves:  # the turn runs at one speed through the keys
        if curve.data_path == "rotation_euler":
            for key in curve.keyframe_points:
                key.interpolation = "LINEAR"
    obj.location = rest
    obj.rotation_euler = (0.0, 0.0, 0.0)
    obj.scale = (1.0, 1.0, 1.0)
    kit._to_track(obj, act)
    # Every node's loop is one animation of that name: the exporter joins tracks by name.
    track = obj.animation_data.nla_tracks[-1]
    track.name = name
    track.strips[0].name = name


def down_arrow(name, at, mat, size=1.0):
    """A fat arrow pointing at the ground: a cone with a square shaft above it."""
    head = cylinder(f"{name}_head", 0.6 * size, 1.3 * size, (0.0, 0.0, 0.0), mat, vertices=16,
                    bevel=0.0, radius_top=0.0, rot=(180.0, 0.0, 0.0))
    shaft = box(f"{name}_shaft", (0.42 * size, 0.9 * size, 0.42 * size),
                (0.0, 1.05 * size, 0.0), mat, bevel=0.03 * size, segments=1)
    node = kit.node(name, at)
    carry(one_mesh(name + "_mesh", [head, shaft]), node)
    return node


def marker(name, colour):
    # The mission marker: a ring 5 m across breathing on a see-through floor, a beam of light
    # 30 m up to find it from afar, and an arrow turning and bobbing 3.4 m above it.
    ring_mat, floor_mat, beam_mat = marker_looks(colour)
    bpy.ops.mesh.primitive_torus_add(major_radius=1.875, minor_radius=0.625, major_segments=32,
                                     minor_segments=8, location=(0.0, 0.0, 0.0))
    ring_mesh = bpy.context.active_object
    ring_mesh.scale = (1.0, 1.0, 0.1)  # a flat band on the ground
    ring_mesh.data.materials.append(ring_mat)
    floor = cylinder("floor", 2.2, 0.02, (0.0, 0.0, 0.0), floor_mat, vertices=32, bevel=0.0)
    ring = kit.node("ring", (0.0, 0.06, 0.0))
    carry(one_mesh("ring_mesh", [ring_mesh, floor]), ring)
    beam = cylinder("beam", 0.75, 30.0, (0.0, 15.0, 0.0), beam_mat, vertices=16, bevel=0.0)
    one_mesh(name, [beam])
    arrow = down_arrow("arrow", (0.0, 3.4, 0.0), ring_mat, 1.0)
    loop(ring, "idle", MARKER_LOOP, lambda t: (0.0, 0.0, 1.0 + 0.06 * math.sin(6 * math.pi * t)))
    loop(arrow, "idle", MARKER_LOOP,
         lambda t: (0.25 * math.sin(4 * math.pi * t), 360.0 * t, 1.0))


def arrow():
    # The guide arrow over a target: 1 m up, turning and bobbing as the markers' does.
    ring_mat, _, _ = marker_looks((1.0, 0.78, 0.1))
    node = down_arrow("arrow", (0.0, 1.0, 0.0), ring_mat, 0.85)
    loop(node, "idle", MARKER_LOOP,
         lambda t: (0.25 * math.sin(4 * math.pi * t), 360.0 * t, 1.0))


MARKERS = {
    "marker": (1.0, 0.8, 0.1),
    "pickup_spot": (0.25, 1.0, 0.35),
    "destination": (1.0, 0.55, 0.1),
    "transform_zone": (0.2, 0.6, 1.0),
}


MODELS = {
    "petrol_pump": petrol_pump,
    "crate": crate,
    "tree": tree,
    "tree_round": tree_round,
    "tree_pine": tree_pine,
    "street_lamp": street_lamp,
    "stage": stage,
    "bench": bench,
    "bin": bin_,
    "hydrant": hydrant,
    "bus_stop": bus_stop,
    "traffic_light": traffic_light,
    "roof_vent": roof_vent,
    "water_tank": water_tank,
    "antenna": antenna,
    "awning": awning,
    "planter": planter,
    "barrier": barrier,
    **{name: (lambda n=name, c=colour: marker(n, c)) for name, colour in MARKERS.items()},
    "arrow": arrow,
}

def wide_previews():
    """Beside the kit's close-up, each model whole and as the chase camera sees it, 8 m off."""
    shots = os.environ.get("VELMARO_PREVIEW")
    if not shots:
        return
    _, wanted = kit.out_dir_and_names()
    for name, make in MODELS.items():
        if wanted and name not in wanted:
            continue
        kit.reset()
        make()
        kit.preview(os.path.join(shots, f"{name}-whole.png"), pitch=18.0,
                    distance=max(2.5, model_radius() * 4.2))
        kit.preview(os.path.join(shots, f"{name}-game.png"), yaw=20.0, pitch=14.0, distance=8.0,
                    target=(0.0, min(model_height() / 2, 2.0), 0.0))


def model_height():
    objs = [o for o in bpy.context.scene.objects if o.type == "MESH"]
    return max((o.matrix_world @ Vector(c)).z for o in objs for c in o.bound_box)


def model_radius():
    objs = [o for o in bpy.context.scene.objects if o.type == "MESH"]
    corners = [o.matrix_world @ Vector(c) for o in objs for c in o.bound_box]
    lo = Vector([min(c[i] for c in corners) for i in range(3)])
    hi = Vector([max(c[i] for c in corners) for i in range(3)])
    return (hi - lo).length / 2


kit.build(MODELS)
wide_previews()
