"""The city's vehicles and the weapons that fly about it: traffic cars (saloon, hatch, van,
taxi), the ambulance and the fire engine, the enemy gunship drone, the minigun, its shells and
the missile.

Every model is a tree of rigid nodes (no skin): a `body` node carries the painted shell and
the wheel nodes, whose pivots sit on the wheel centres so the game can roll them about their
local X. Sizes, wheel places and the body pivots follow the game's procedural models, which
stay the fallback for a missing file.
"""

import math
import os
import sys

import bmesh
import bpy
from mathutils import Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402


# --- shared looks ----------------------------------------------------------------------------

def looks(paint=(0.72, 0.74, 0.77)):
    """The materials most vehicles share; `paint` is the fallback for the scene's slot 0."""
    return {
        "paint": kit.material("paint slot0", paint, roughness=0.3, metallic=0.25),
        "line": kit.material("panel slot0 shade0.45", paint, roughness=0.5),
        "rubber": kit.material("rubber", (0.05, 0.05, 0.06), roughness=0.85),
        "chrome": kit.material("chrome", (0.8, 0.81, 0.84), roughness=0.25, metallic=0.8),
        "glass": kit.material("glass", (0.08, 0.13, 0.2), roughness=0.05, metallic=0.2,
                              alpha=0.55),
        "head": kit.material("headlight", (1.0, 0.96, 0.85), emission=(1.0, 0.95, 0.8),
                             strength=4.0),
        "tail": kit.material("taillight", (0.8, 0.05, 0.04), emission=(0.95, 0.05, 0.03),
                             strength=3.5),
    }


def beacons():
    """Light bar lamps that flash in turn: red, then blue."""
    return (kit.material("beacon_red blink1", (0.9, 0.08, 0.05), emission=(1.0, 0.08, 0.05),
                         strength=5.0),
            kit.material("beacon_blue blink2", (0.1, 0.25, 0.95), emission=(0.1, 0.3, 1.0),
                         strength=5.0))


# --- shapes beyond the kit's boxes and cylinders ---------------------------------------------

def _mesh_object(name, bm, mat, bevel, segments=2):
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    uv = bm.loops.layers.uv.active or bm.loops.layers.uv.new("UVMap")
    for face in bm.faces:
        for loop in face.loops:
            co = loop.vert.co
            loop[uv].uv = (co.y + co.x, co.z)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    return kit._finish(kit._new_object(name, mesh), mat, bevel, segments, Quaternion(),
                       Vector())


def side_profile(name, outline, width, mat, bevel=0.03, x=0.0):
    """A solid from a side outline of (z, y) or (z, y, inset) points, extruded across x to
    `width`; an inset pulls that point in on both sides (the cabin's tumblehome)."""
    bm = bmesh.new()
    sides = []
    for s in (-1.0, 1.0):
        ring = []
        for p in outline:
            z, y = p[0], p[1]
            inset = p[2] if len(p) > 2 else 0.0
            ring.append(bm.verts.new(kit.g(x + s * (width / 2 - inset), y, z)))
        sides.append(ring)
    left, right = sides
    bm.faces.new(right)
    bm.faces.new(list(reversed(left)))
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((left[i], left[j], right[j], right[i]))
    return _mesh_object(name, bm, mat, bevel)


def ring(name, inner, outer, height, at, mat, segments=24):
    """A flat ring standing on the game's Y axis (a rotor duct, a barrel clamp)."""
    bm = bmesh.new()
    loops = []
    for r, y in ((outer, -height / 2), (outer, height / 2), (inner, height / 2),
                 (inner, -height / 2)):
        loops.append([bm.verts.new(kit.g(at[0] + r * math.cos(2 * math.pi * i / segments),
                                         at[1] + y,
                                         at[2] + r * math.sin(2 * math.pi * i / segments)))
                      for i in range(segments)])
    for k in range(4):
        a, b = loops[k], loops[(k + 1) % 4]
        for i in range(segments):
            j = (i + 1) % segments
            bm.faces.new((a[i], a[j], b[j], b[i]))
    return _mesh_object(name, bm, mat, 0.0)


def strut(name, a, b, thick, mat, bevel=0.0):
    """A box from game point `a` to `b`, `thick` = (across x, across the other way)."""
    pa, pb = kit.g(*a), kit.g(*b)
    obj = kit.box(name, (thick[0], thick[1], (pb - pa).length), mat=mat, bevel=bevel)
    obj.location = (pa + pb) / 2
    obj.rotation_quaternion = Vector((0.0, -1.0, 0.0)).rotation_difference(pb - pa)
    return obj


def both_sides(make, x, *args, **kwargs):
    """The same part at +x and -x (make takes the side's x first)."""
    return [make(x, *args, **kwargs), make(-x, *args, **kwargs)]


def cut_wheel_arches(body, wheels, radius, half_width, depth, liner):
    """Cuts a wheel well into the body's sides over each wheel; the wells wear `liner`."""
    cutters = []
    for x, y, z in wheels:
        side = 1.0 if x > 0 else -1.0
        cutter = kit.cylinder("arch_cutter", radius, depth * 2, at=(side * half_width, y, z),
                              mat=liner, axis="x", vertices=24, bevel=0.0)
        mod = body.modifiers.new("arch", "BOOLEAN")
        mod.operation = "DIFFERENCE"
        mod.solver = "EXACT"
        mod.material_mode = "TRANSFER"
        mod.object = cutter
        cutters.append(cutter)
    kit.apply_modifiers(body)
    for cutter in cutters:
        bpy.data.objects.remove(cutter)
    return body


def assemble(name, parts, parent):
    """Joins parts into one mesh carried by `parent` (one draw per mesh)."""
    return kit.parent_to(kit.join(name, parts), parent)


# --- wheels ----------------------------------------------------------------------------------

WHEEL_SIDES = {"left": 1.0, "right": -1.0}  # the model's own left is +X


def wheel(body, name, at, radius, width, mat, hub_mat=None, spokes=5):
    """A tyre on a spoked rim, carried by a node at the wheel's centre (rolls about X)."""
    x, y, z = at
    out = 1.0 if x > 0 else -1.0
    node = kit.node(name, at=at, parent=body)
    face = x + out * width * 0.47
    parts = [
        kit.cylinder(name + "_tyre", radius, width, at=at, mat=mat["rubber"], axis="x",
                     vertices=20, bevel=radius * 0.16, segments=2),
        kit.cylinder(name + "_rim", radius * 0.64, width * 0.92, at=at, mat=mat["chrome"],
                     axis="x", vertices=16, bevel=0.0),
        kit.cylinder(name + "_dish", radius * 0.52, width * 0.93, at=at,
                     mat=hub_mat or mat["rubber"], axis="x", vertices=16, bevel=0.0),
        kit.cylinder(name + "_hub", radius * 0.16, width * 0.98, at=at, mat=mat["chrome"],
                     axis="x", vertices=10, bevel=0.0),
    ]
    for k in range(spokes):
        a = 2 * math.pi * k / spokes
        r = radius * 0.3
        parts.append(kit.box(name + "_spoke", (0.02, radius * 0.09, radius * 0.44),
                             at=(face, y + r * math.sin(a), z + r * math.cos(a)),
                             mat=mat["chrome"], bevel=0.0, rot=(-math.degrees(a), 0.0, 0.0)))
    # Named apart from the node, so nothing takes the mesh for another wheel to roll.
    assemble(name.replace("wheel_", "") + "_tyre_mesh", parts, node)
    return node


def wheels(body, axles, track, y, radius, width, mat, hub_mat=None):
    """Wheel nodes named wheel_<axle>_<side> for each (axle name, z)."""
    for axle, z in axles:
        for side, s in WHEEL_SIDES.items():
            wheel(body, f"wheel_{axle}_{side}", (s * track, y, z), radius, width, mat, hub_mat)


# --- traffic cars ----------------------------------------------------------------------------

# Side outlines (z, y) in metres. The shell is the painted lower body to the waist; the cabin
# is glass pulled in towards its top, with a painted roof and pillars laid over it.
SALOON = {
    "paint": (0.72, 0.74, 0.77),
    "shell": [(2.27, 0.32), (2.31, 0.52), (2.23, 0.72), (1.95, 0.80), (1.15, 0.87),
              (-1.55, 0.90), (-2.05, 0.89), (-2.25, 0.79), (-2.28, 0.55), (-2.23, 0.32),
              (-1.9, 0.22), (1.9, 0.22)],
    "cabin": [(1.2, 0.84, 0.0), (0.32, 1.30, 0.13), (-0.80, 1.33, 0.13), (-1.66, 0.86, 0.0)],
    "roof": [(0.44, 1.255), (0.30, 1.315), (-0.80, 1.345), (-0.98, 1.26)],
    # (bottom (z, y), top (z, y), breadth) of each pillar
    "pillars": [((1.15, 0.87), (0.32, 1.30), 0.07), ((-0.2, 0.89), (-0.2, 1.32), 0.1),
                ((-1.5, 0.9), (-0.8, 1.33), 0.26)],
    "doors": [1.02, -0.18, -1.02],
    "front": 2.29, "rear": -2.26, "light_y": (0.66, 0.71),
}

HATCH = dict(SALOON, **{
    "paint": (0.16, 0.3, 0.62),
    "shell": [(2.10, 0.32), (2.14, 0.52), (2.07, 0.72), (1.82, 0.81), (1.12, 0.88),
              (-1.82, 0.93), (-1.97, 0.88), (-2.0, 0.55), (-1.96, 0.32), (-1.7, 0.22),
              (1.8, 0.22)],
    "cabin": [(1.17, 0.85, 0.0), (0.36, 1.36, 0.13), (-1.62, 1.38, 0.14), (-1.88, 0.9, 0.02)],
    "roof": [(0.48, 1.31), (0.34, 1.375), (-1.62, 1.395), (-1.78, 1.32)],
    "pillars": [((1.12, 0.88), (0.36, 1.36), 0.07), ((-0.15, 0.9), (-0.15, 1.37), 0.1),
                ((-1.76, 0.92), (-1.58, 1.38), 0.3)],
    "doors": [1.0, -0.15, -1.02],
    "front": 2.12, "rear": -1.98, "light_y": (0.66, 0.75),
})

TAXI = dict(SALOON, paint=(0.98, 0.76, 0.08))


def car_shell(style, mat):
    shell = side_profile("shell", style["shell"], 1.8, mat["paint"], bevel=0.04)
    arches = [(s * 0.9, 0.33, z) for z in (1.45, -1.45) for s in (1.0, -1.0)]
    cut_wheel_arches(shell, arches, 0.41, 0.9, 0.32, mat["rubber"])
    parts = [shell,
             side_profile("roof", style["roof"], 1.44, mat["paint"], bevel=0.02),
             kit.box("seats", (1.5, 0.36, 1.7), at=(0.0, 0.98, -0.35), mat=mat["rubber"],
                     bevel=0.0)]
    for (z0, y0), (z1, y1), breadth in style["pillars"]:
        # Laid inside the glass's outline: broad pillars spread into the cabin's side.
        dz, dy = z1 - z0, y1 - y0
        length = math.hypot(dz, dy)
        nz, ny = dy / length, -dz / length
        cz = sum(p[0] for p in style["cabin"]) / len(style["cabin"])
        cy = sum(p[1] for p in style["cabin"]) / len(style["cabin"])
        if nz * (cz - z0) + ny * (cy - y0) < 0.0:
            nz, ny = -nz, -ny
        shift = breadth / 2 - 0.02
        z0, y0, z1, y1 = z0 + nz * shift, y0 + ny * shift, z1 + nz * shift, y1 + ny * shift
        for s in (1.0, -1.0):
            parts.append(strut("pillar", (s * 0.805, y0, z0), (s * 0.695, y1, z1),
                               (0.06, breadth), mat["paint"]))
    return parts


def door_lines(doors, sill, top, x, mat, handles=True):
    """Dark seams of the doors on both sides, with chrome handles."""
    parts = []
    for s in (1.0, -1.0):
        for z in doors:
            parts.append(kit.box("seam", (0.012, top - sill, 0.018),
                                 at=(s * x, (top + sill) / 2, z), mat=mat["line"], bevel=0.0))
        parts.append(kit.box("sill", (0.012, 0.018, doors[0] - doors[-1]),
                             at=(s * x, sill, (doors[0] + doors[-1]) / 2), mat=mat["line"],
                             bevel=0.0))
        if handles:
            for front, back in zip(doors, doors[1:]):
                parts.append(kit.box("handle", (0.03, 0.035, 0.16),
                                     at=(s * x, top - 0.1, back + 0.22), mat=mat["chrome"],
                                     bevel=0.005, segments=1))
    return parts


def mirrors(x, y, z, mat, size=(0.14, 0.11, 0.06)):
    parts = []
    for s in (1.0, -1.0):
        parts.append(kit.box("mirror_arm", (0.12, 0.03, 0.04), at=(s * (x - 0.04), y - 0.03, z),
                             mat=mat["rubber"], bevel=0.0))
        parts.append(kit.box("mirror", size, at=(s * (x + size[0] / 2 - 0.02), y, z),
                             mat=mat["paint"], bevel=0.015, segments=1))
    return parts


def car_front_and_back(style, mat):
    front, rear = style["front"], style["rear"]
    head_y, tail_y = style["light_y"]
    parts = [
        kit.box("grille", (0.92, 0.15, 0.06), at=(0.0, 0.53, front - 0.01), mat=mat["rubber"],
                bevel=0.01, segments=1),
        kit.box("grille_bar", (0.94, 0.025, 0.02), at=(0.0, 0.555, front + 0.02),
                mat=mat["chrome"], bevel=0.0),
        kit.box("bumper_front", (1.84, 0.11, 0.14), at=(0.0, 0.3, front - 0.06),
                mat=mat["rubber"], bevel=0.03, segments=1),
        kit.box("plate_front", (0.5, 0.11, 0.02), at=(0.0, 0.36, front + 0.02),
                mat=mat["chrome"], bevel=0.0),
        kit.box("bumper_rear", (1.84, 0.11, 0.14), at=(0.0, 0.3, rear + 0.04),
                mat=mat["rubber"], bevel=0.03, segments=1),
        kit.box("plate_rear", (0.5, 0.11, 0.02), at=(0.0, 0.5, rear - 0.015),
                mat=mat["chrome"], bevel=0.0),
        kit.cylinder("exhaust", 0.035, 0.2, at=(-0.55, 0.22, rear + 0.02), mat=mat["chrome"],
                     axis="z", vertices=8, bevel=0.0),
    ]
    for s in (1.0, -1.0):
        parts.append(kit.box("headlight", (0.4, 0.11, 0.06), at=(s * 0.6, head_y, front - 0.06),
                             mat=mat["head"], bevel=0.015, segments=1, rot=(-20.0, 0.0, 0.0)))
        parts.append(kit.box("taillight", (0.38, 0.13, 0.06), at=(s * 0.64, tail_y, rear),
                             mat=mat["tail"], bevel=0.015, segments=1))
    return parts


def traffic_car(style=SALOON, taxi=False):
    mat = looks(style["paint"])
    body = kit.node("body", at=(0.0, 0.55, 0.0))
    parts = car_shell(style, mat) + car_front_and_back(style, mat)
    parts += door_lines(style["doors"], 0.36, 0.85, 0.902, mat)
    parts += mirrors(0.9, 0.95, style["pillars"][0][0][0] - 0.2, mat)
    if taxi:
        parts += taxi_dress(mat)
    cabin = side_profile("cabin", style["cabin"], 1.64, mat["glass"], bevel=0.02)
    assemble("body_mesh", parts, body)
    assemble("glass_mesh", [cabin], body)
    wheels(body, (("front", 1.45), ("rear", -1.45)), 0.82, 0.33, 0.33, 0.26, mat)
    return body


def taxi_dress(mat):
    """The roof sign and the chequered band that say taxi from across the street."""
    sign = kit.material("taxi_sign", (1.0, 0.9, 0.55), emission=(1.0, 0.85, 0.4), strength=3.0)
    parts = [kit.box("sign", (0.62, 0.16, 0.24), at=(0.0, 1.43, -0.3), mat=sign, bevel=0.03,
                     taper=(0.85, 0.7)),
             kit.box("sign_base", (0.66, 0.04, 0.3), at=(0.0, 1.35, -0.3), mat=mat["rubber"],
                     bevel=0.0)]
    for s in (1.0, -1.0):
        for i in range(14):
            z = 0.95 - 0.14 * i
            for row in range(2):
                if (i + row) % 2 == 0:
                    parts.append(kit.box("check", (0.01, 0.06, 0.14),
                                         at=(s * 0.903, 0.63 + 0.06 * row, z),
                                         mat=mat["rubber"], bevel=0.0))
    return parts


VAN_SHELL = [(2.27, 0.32), (2.31, 0.58), (2.21, 0.84), (1.58, 0.98), (0.88, 1.72),
             (0.62, 1.80), (-2.12, 1.80), (-2.24, 1.72), (-2.27, 0.32), (-2.0, 0.22),
             (2.0, 0.22)]


def traffic_van():
    """A panel van: a short bonnet, a tall blind load box, sliding and rear door seams."""
    mat = looks((0.92, 0.92, 0.9))
    body = kit.node("body", at=(0.0, 0.55, 0.0))
    shell = side_profile("shell", VAN_SHELL, 1.8, mat["paint"], bevel=0.05)
    arches = [(s * 0.9, 0.33, z) for z in (1.45, -1.45) for s in (1.0, -1.0)]
    cut_wheel_arches(shell, arches, 0.41, 0.9, 0.32, mat["rubber"])
    parts = [shell]
    for s in (1.0, -1.0):
        parts.append(kit.box("rub_strip", (0.03, 0.1, 1.9), at=(s * 0.91, 0.55, 0.0),
                             mat=mat["rubber"], bevel=0.01, segments=1))
        parts.append(kit.box("roof_rail", (0.05, 0.05, 2.4), at=(s * 0.7, 1.84, -0.9),
                             mat=mat["rubber"], bevel=0.01, segments=1))
    for z in (-0.1, -0.9, -1.7):
        parts.append(kit.box("roof_bar", (1.4, 0.03, 0.05), at=(0.0, 1.87, z),
                             mat=mat["rubber"], bevel=0.0))
    style = {"front": 2.29, "rear": -2.27, "light_y": (0.72, 0.9)}
    parts += car_front_and_back(style, mat)
    parts += door_lines([0.9, 0.1, -0.95], 0.4, 1.7, 0.902, mat)
    parts += [kit.box("rear_seam", (0.012, 1.3, 0.012), at=(0.0, 1.1, -2.275), mat=mat["line"],
                      bevel=0.0),
              kit.box("slide_rail", (0.02, 0.02, 1.2), at=(-0.905, 1.5, -0.55),
                      mat=mat["rubber"], bevel=0.0)]
    parts += mirrors(0.9, 1.15, 1.1, mat, size=(0.16, 0.22, 0.06))
    # Glass laid over a dark backing, so the windows read as tinted rather than painted.
    parts.append(strut("windscreen_back", (0.0, 0.995, 1.59), (0.0, 1.71, 0.905),
                       (1.64, 0.02), mat["rubber"]))
    glass = [strut("windscreen", (0.0, 1.0, 1.605), (0.0, 1.71, 0.915), (1.6, 0.02),
                   mat["glass"])]
    for s in (1.0, -1.0):
        parts.append(kit.box("cab_window_back", (0.02, 0.52, 0.64), at=(s * 0.902, 1.35, 0.45),
                             mat=mat["rubber"], bevel=0.0, taper=(1.0, 0.7)))
        glass.append(kit.box("cab_window", (0.02, 0.5, 0.62), at=(s * 0.912, 1.35, 0.45),
                             mat=mat["glass"], bevel=0.0, taper=(1.0, 0.7)))
        parts.append(kit.box("rear_window_back", (0.42, 0.37, 0.02),
                             at=(s * 0.4, 1.45, -2.275), mat=mat["rubber"], bevel=0.0))
        glass.append(kit.box("rear_window", (0.4, 0.35, 0.02), at=(s * 0.4, 1.45, -2.285),
                             mat=mat["glass"], bevel=0.0))
    assemble("body_mesh", parts, body)
    assemble("glass_mesh", glass, body)
    wheels(body, (("front", 1.45), ("rear", -1.45)), 0.82, 0.33, 0.33, 0.26, mat)
    return body


# --- service vehicles ------------------------------------------------------------------------

def light_bar(name, at, width, mat):
    """A roof bar of red and blue lamps that flash in turn."""
    red, blue = beacons()
    x, y, z = at
    parts = [kit.box(name, (width, 0.08, 0.3), at=at, mat=mat["rubber"], bevel=0.02,
                     segments=1)]
    for s, lamp in ((1.0, red), (-1.0, blue)):
        parts.append(kit.box(name + "_lamp", (width * 0.44, 0.12, 0.26),
                             at=(s * width * 0.25, y + 0.08, z), mat=lamp, bevel=0.03,
                             segments=1, taper=(0.94, 0.85)))
    return parts


AMBULANCE_CAB = [(2.92, 0.42), (2.96, 0.75), (2.87, 1.08), (2.36, 1.28), (1.74, 2.02),
                 (1.5, 2.08), (0.96, 2.08), (0.96, 0.42)]


def ambulance():
    """A box ambulance: a van's cab, a tall white box behind it, red bands, lamps."""
    mat = looks((0.95, 0.95, 0.93))
    # Eight materials at most: white steel wheels and dark seams instead of chrome and shade.
    mat["chrome"], mat["line"] = mat["paint"], mat["rubber"]
    red, blue = beacons()
    stripe = kit.material("stripe", (0.85, 0.08, 0.08), roughness=0.45)
    body = kit.node("body", at=(0.0, 0.7, 0.0))
    cab = side_profile("cab", AMBULANCE_CAB, 2.0, mat["paint"], bevel=0.06)
    box = kit.box("box", (2.1, 2.0, 3.8), at=(0.0, 1.45, -0.9), mat=mat["paint"], bevel=0.06)
    cut_wheel_arches(cab, [(s * 1.0, 0.4, 1.9) for s in (1.0, -1.0)], 0.5, 1.0, 0.36,
                     mat["rubber"])
    cut_wheel_arches(box, [(s * 1.05, 0.4, -1.9) for s in (1.0, -1.0)], 0.5, 1.05, 0.36,
                     mat["rubber"])
    parts = [cab, box,
             kit.box("chassis", (1.6, 0.25, 5.6), at=(0.0, 0.45, 0.05), mat=mat["rubber"],
                     bevel=0.0),
             kit.box("grille", (1.1, 0.3, 0.06), at=(0.0, 0.9, 2.9), mat=mat["rubber"],
                     bevel=0.01, segments=1),
             kit.box("bumper_front", (2.06, 0.22, 0.16), at=(0.0, 0.5, 2.92), mat=mat["rubber"],
                     bevel=0.03, segments=1),
             kit.box("bumper_rear", (2.1, 0.18, 0.2), at=(0.0, 0.48, -2.86), mat=mat["rubber"],
                     bevel=0.03, segments=1),
             kit.box("step", (1.2, 0.05, 0.3), at=(0.0, 0.36, -2.9), mat=mat["chrome"],
                     bevel=0.0)]
    # Red bands along the flanks and round the cab, the star of life on the box.
    for s in (1.0, -1.0):
        parts.append(kit.box("band", (0.02, 0.24, 3.8), at=(s * 1.055, 0.95, -0.9),
                             mat=stripe, bevel=0.0))
        parts.append(kit.box("band_cab", (0.02, 0.24, 1.5), at=(s * 1.005, 0.95, 1.72),
                             mat=stripe, bevel=0.0))
        parts.append(kit.box("band_top", (0.02, 0.1, 3.8), at=(s * 1.055, 2.25, -0.9),
                             mat=stripe, bevel=0.0))
        for rot in (0.0, 60.0, -60.0):
            parts.append(kit.box("star", (0.02, 0.8, 0.22), at=(s * 1.06, 1.65, -1.0),
                                 mat=stripe, bevel=0.0, rot=(rot, 0.0, 0.0)))
        parts.append(kit.box("headlight", (0.34, 0.18, 0.05), at=(s * 0.7, 1.04, 2.87),
                             mat=mat["head"], bevel=0.02, segments=1, rot=(-25.0, 0.0, 0.0)))
        parts.append(kit.box("taillight", (0.18, 0.5, 0.05), at=(s * 0.92, 0.9, -2.81),
                             mat=mat["tail"], bevel=0.015, segments=1))
        # Corner beacons on the box: seen from behind and the sides.
        for z, lamp in ((0.93, red if s > 0 else blue), (-2.73, blue if s > 0 else red)):
            parts.append(kit.box("corner_lamp", (0.2, 0.14, 0.12), at=(s * 0.92, 2.5, z),
                                 mat=lamp, bevel=0.02, segments=1))
    parts += light_bar("light_bar", (0.0, 2.12, 1.3), 1.4, mat)
    parts += door_lines([2.28, 1.02], 0.5, 1.3, 1.002, mat, handles=False)
    for side in (1.0, -1.0):  # the cab door's rear edge runs on up to the roof
        parts.append(kit.box("seam", (0.012, 0.65, 0.018), at=(side * 1.002, 1.62, 1.02),
                             mat=mat["line"], bevel=0.0))
    parts += door_lines([0.6, -0.5], 0.5, 2.25, 1.052, mat, handles=False)
    parts += [kit.box("rear_seam", (0.012, 1.85, 0.012), at=(0.0, 1.42, -2.805),
                      mat=mat["line"], bevel=0.0)]
    parts += mirrors(1.0, 1.5, 2.3, mat, size=(0.14, 0.22, 0.06))
    parts.append(strut("windscreen_back", (0.0, 1.303, 2.384), (0.0, 2.003, 1.754),
                       (1.78, 0.02), mat["rubber"]))
    glass = [strut("windscreen", (0.0, 1.313, 2.395), (0.0, 2.013, 1.765), (1.74, 0.02),
                   mat["glass"])]
    for s in (1.0, -1.0):
        parts.append(kit.box("cab_window_back", (0.02, 0.52, 0.92), at=(s * 1.002, 1.65, 1.5),
                             mat=mat["rubber"], bevel=0.0, taper=(1.0, 0.72)))
        glass.append(kit.box("cab_window", (0.02, 0.5, 0.9), at=(s * 1.012, 1.65, 1.5),
                             mat=mat["glass"], bevel=0.0, taper=(1.0, 0.72)))
        parts.append(kit.box("rear_window_back", (0.52, 0.47, 0.02),
                             at=(s * 0.5, 1.95, -2.802), mat=mat["rubber"], bevel=0.0))
        glass.append(kit.box("rear_window", (0.5, 0.45, 0.02), at=(s * 0.5, 1.95, -2.812),
                             mat=mat["glass"], bevel=0.0))
    assemble("body_mesh", parts, body)
    assemble("glass_mesh", glass, body)
    wheels(body, (("front", 1.9), ("rear", -1.9)), 0.9, 0.4, 0.4, 0.3, mat,
           hub_mat=mat["paint"])
    return body


FIRE_CAB = [(4.1, 0.62), (4.16, 1.15), (4.1, 2.22), (3.98, 2.36), (1.92, 2.36), (1.92, 0.62)]


def fire_engine():
    """A pumper: a flat-fronted crew cab, a locker body with roller shutters, a ladder on
    top and a hose reel behind."""
    mat = looks((0.82, 0.08, 0.06))
    mat["line"] = mat["rubber"]  # eight materials at most
    body = kit.node("body", at=(0.0, 0.85, 0.0))
    chrome, rubber = mat["chrome"], mat["rubber"]
    cab = side_profile("cab", FIRE_CAB, 2.4, mat["paint"], bevel=0.07)
    rear = kit.box("locker_body", (2.5, 1.6, 5.8), at=(0.0, 1.4, -1.1), mat=mat["paint"],
                   bevel=0.05)
    cut_wheel_arches(cab, [(s * 1.2, 0.5, 3.0) for s in (1.0, -1.0)], 0.6, 1.2, 0.42, rubber)
    cut_wheel_arches(rear, [(s * 1.25, 0.5, z) for z in (-1.6, -2.9) for s in (1.0, -1.0)],
                     0.6, 1.25, 0.42, rubber)
    parts = [cab, rear,
             kit.box("chassis", (1.8, 0.3, 8.0), at=(0.0, 0.55, 0.05), mat=rubber, bevel=0.0),
             kit.box("grille", (1.3, 0.5, 0.06), at=(0.0, 1.05, 4.14), mat=rubber, bevel=0.01,
                     segments=1),
             kit.box("bumper_front", (2.44, 0.26, 0.2), at=(0.0, 0.6, 4.16), mat=chrome,
                     bevel=0.04, segments=1),
             kit.box("bumper_rear", (2.5, 0.2, 0.22), at=(0.0, 0.62, -4.02), mat=rubber,
                     bevel=0.03, segments=1),
             kit.box("rub_band", (2.56, 0.12, 5.8), at=(0.0, 0.86, -1.1), mat=chrome,
                     bevel=0.02, segments=1)]
    for i in range(4):
        parts.append(kit.box("grille_bar", (1.32, 0.03, 0.03), at=(0.0, 0.88 + 0.11 * i, 4.18),
                             mat=chrome, bevel=0.0))
    parts += fire_lockers(mat)
    parts += fire_ladder(mat)
    parts += light_bar("light_bar", (0.0, 2.42, 3.3), 1.8, mat)
    for s in (1.0, -1.0):
        parts.append(kit.box("headlight", (0.36, 0.2, 0.05), at=(s * 0.85, 0.95, 4.16),
                             mat=mat["head"], bevel=0.02, segments=1))
        parts.append(kit.box("taillight", (0.24, 0.36, 0.05), at=(s * 1.0, 0.95, -4.01),
                             mat=mat["tail"], bevel=0.015, segments=1))
        parts.append(kit.box("step", (0.3, 0.05, 0.8), at=(s * 1.1, 0.48, 3.3), mat=chrome,
                             bevel=0.0))
    parts += door_lines([3.95, 3.0, 1.98], 0.7, 2.05, 1.202, mat, handles=False)
    parts += mirrors(1.2, 1.8, 3.9, mat, size=(0.16, 0.34, 0.06))
    parts.append(kit.box("windscreen_back", (2.14, 0.76, 0.02), at=(0.0, 1.8, 4.13),
                         mat=rubber, bevel=0.0, rot=(-3.0, 0.0, 0.0)))
    glass = [kit.box("windscreen", (2.1, 0.72, 0.02), at=(0.0, 1.8, 4.15), mat=mat["glass"],
                     bevel=0.0, rot=(-3.0, 0.0, 0.0))]
    for s in (1.0, -1.0):
        for z in (3.5, 2.5):
            parts.append(kit.box("cab_window_back", (0.02, 0.57, 0.77),
                                 at=(s * 1.202, 1.8, z), mat=rubber, bevel=0.0))
            glass.append(kit.box("cab_window", (0.02, 0.55, 0.75), at=(s * 1.212, 1.8, z),
                                 mat=mat["glass"], bevel=0.0))
    assemble("body_mesh", parts, body)
    assemble("glass_mesh", glass, body)
    wheels(body, (("front", 3.0), ("mid", -1.6), ("rear", -2.9)), 1.05, 0.5, 0.5, 0.36, mat)
    return body


def fire_lockers(mat):
    """Roller-shutter lockers along both flanks: aluminium slats with dark grooves."""
    parts = []
    for s in (1.0, -1.0):
        for z0, z1 in ((1.65, 0.1), (-0.05, -1.0), (-3.45, -3.95)):
            zc, length = (z0 + z1) / 2, z0 - z1
            parts.append(kit.box("shutter", (0.03, 1.05, length), at=(s * 1.255, 1.62, zc),
                                 mat=mat["chrome"], bevel=0.01, segments=1))
            for k in range(6):
                parts.append(kit.box("groove", (0.012, 0.014, length),
                                     at=(s * 1.272, 1.2 + 0.15 * k, zc), mat=mat["rubber"],
                                     bevel=0.0))
    return parts


def fire_ladder(mat):
    """The ladder lying along the roof from the turntable at the back, and the hose reel."""
    chrome, rubber = mat["chrome"], mat["rubber"]
    parts = [kit.cylinder("turntable", 0.55, 0.2, at=(0.0, 2.3, -3.3), mat=rubber, vertices=20,
                          bevel=0.03),
             kit.box("ladder_foot", (0.5, 0.3, 0.5), at=(0.0, 2.5, -3.3), mat=mat["paint"],
                     bevel=0.03),
             kit.box("ladder_rest", (0.9, 0.25, 0.12), at=(0.0, 2.32, 2.2), mat=rubber,
                     bevel=0.0),
             # The hose reel sits in the rear locker, its shutter open.
             kit.box("rear_locker", (1.5, 1.0, 0.04), at=(0.0, 1.45, -4.005), mat=rubber,
                     bevel=0.0),
             kit.cylinder("hose_reel", 0.3, 1.3, at=(0.0, 1.5, -4.0), mat=chrome, axis="x",
                          vertices=16, bevel=0.02),
             kit.cylinder("hose", 0.27, 1.1, at=(0.0, 1.5, -4.0), mat=rubber, axis="x",
                          vertices=16, bevel=0.0, radius_top=0.27)]
    for s in (1.0, -1.0):
        parts.append(kit.box("rail", (0.07, 0.12, 6.5), at=(s * 0.35, 2.55, -0.6), mat=chrome,
                             bevel=0.015, segments=1))
    for i in range(12):
        parts.append(kit.box("rung", (0.66, 0.04, 0.05), at=(0.0, 2.55, -3.6 + 0.55 * i),
                             mat=chrome, bevel=0.0))
    return parts


# --- the enemy gunship -----------------------------------------------------------------------

def drone_looks():
    return {
        "hull": kit.material("hull slot0", (0.26, 0.28, 0.31), roughness=0.45, metallic=0.6),
        "panel": kit.material("hull_dark slot0 shade0.6", (0.26, 0.28, 0.31), roughness=0.55,
                              metallic=0.5),
        "accent": kit.material("accent slot1", (0.72, 0.1, 0.1), roughness=0.4),
        "metal": kit.material("gunmetal", (0.12, 0.12, 0.13), roughness=0.35, metallic=0.9),
        "eye": kit.material("sensor", (0.8, 0.05, 0.04), emission=(1.0, 0.08, 0.04),
                            strength=5.0),
        "glow": kit.material("engine_glow noshadow", (1.0, 0.45, 0.15),
                             emission=(1.0, 0.4, 0.1), strength=4.0),
        "blade": kit.material("rotor", (0.08, 0.08, 0.09), roughness=0.6),
    }


DRONE_HULL = [(2.55, 0.05, 0.5), (2.2, 0.42, 0.25), (1.2, 0.62, 0.18), (-1.2, 0.58, 0.2),
              (-2.3, 0.3, 0.42), (-2.45, -0.05, 0.5), (-1.6, -0.5, 0.25), (1.3, -0.55, 0.2),
              (2.25, -0.3, 0.38)]

# Rotor centres (x, z): the ducts' rims span the hit box's 7 m.
DUCTS = {"front_left": (2.44, 1.7), "front_right": (-2.44, 1.7), "rear_left": (2.44, -1.6),
         "rear_right": (-2.44, -1.6)}


def enemy_aircraft():
    """A four-rotor gunship drone: an armoured hull with a red nose, a chin minigun, missile
    pods on stub wings and a ducted rotor at each corner."""
    mat = drone_looks()
    body = kit.node("body")
    hull = side_profile("hull", DRONE_HULL, 1.7, mat["hull"], bevel=0.06)
    parts = [hull,
             kit.box("spine", (0.7, 0.2, 2.6), at=(0.0, 0.68, -0.4), mat=mat["panel"],
                     bevel=0.04, taper=(0.8, 0.9)),
             kit.box("nose", (0.9, 0.55, 0.6), at=(0.0, 0.05, 2.55), mat=mat["accent"],
                     bevel=0.08, taper=(0.7, 0.6)),
             # A red sensor strip across the nose: what the player sees coming.
             kit.box("eye", (0.5, 0.1, 0.05), at=(0.0, 0.1, 2.81), mat=mat["eye"],
                     bevel=0.015, segments=1, rot=(-20.0, 0.0, 0.0)),
             kit.box("belly_plate", (1.0, 0.1, 2.6), at=(0.0, -0.55, 0.0), mat=mat["panel"],
                     bevel=0.03)]
    for s in (1.0, -1.0):
        parts.append(kit.box("side_plate", (0.05, 0.45, 2.4), at=(s * 0.86, 0.05, 0.2),
                             mat=mat["panel"], bevel=0.02, segments=1))
        parts.append(kit.box("tail_fin", (0.08, 0.7, 0.8), at=(s * 0.45, 0.75, -2.0),
                             mat=mat["accent"], bevel=0.03, segments=1, taper=(1.0, 0.5),
                             rot=(0.0, 0.0, -s * 18.0)))
        parts.append(kit.cylinder("exhaust", 0.2, 0.3, at=(s * 0.4, 0.05, -2.45),
                                  mat=mat["metal"], axis="z", vertices=12, bevel=0.02))
        parts.append(kit.cylinder("exhaust_glow", 0.15, 0.05, at=(s * 0.4, 0.05, -2.61),
                                  mat=mat["glow"], axis="z", vertices=12, bevel=0.0))
    parts += drone_gun(mat) + drone_wings(mat)
    assemble("hull_mesh", parts, body)
    for name, (x, z) in DUCTS.items():
        drone_rotor(body, name, (x, 0.15, z), mat)
    hover_and_bank(body)
    return body


def drone_gun(mat):
    """A chin turret with a six-barrel gun pointing ahead (the scene's muzzle is 3.6 m out)."""
    parts = [kit.cylinder("turret", 0.34, 0.3, at=(0.0, -0.58, 1.9), mat=mat["panel"],
                          vertices=12, bevel=0.06, rot=(180.0, 0.0, 0.0), radius_top=0.24),
             kit.cylinder("gun_body", 0.14, 0.6, at=(0.0, -0.62, 2.35), mat=mat["metal"],
                          axis="z", vertices=12, bevel=0.02)]
    for k in range(6):
        a = 2 * math.pi * k / 6
        parts.append(kit.cylinder("gun_barrel", 0.03, 0.9, at=(0.07 * math.cos(a),
                                                               -0.62 + 0.07 * math.sin(a), 3.0),
                                  mat=mat["metal"], axis="z", vertices=6, bevel=0.0))
    parts.append(kit.cylinder("gun_clamp", 0.12, 0.06, at=(0.0, -0.62, 3.3), mat=mat["metal"],
                              axis="z", vertices=12, bevel=0.0))
    return parts


def drone_wings(mat):
    """Stub wings to the ducts, each with a missile pod and rocket tips."""
    parts = []
    for s in (1.0, -1.0):
        for z in (1.7, -1.6):
            parts.append(kit.box("arm", (1.75, 0.16, 0.36), at=(s * 1.55, 0.12, z * 0.8),
                                 mat=mat["hull"], bevel=0.04, segments=1,
                                 rot=(0.0, -s * z * 8.0, 0.0)))
        parts.append(kit.box("pod", (0.36, 0.34, 1.3), at=(s * 1.35, -0.22, 0.1),
                             mat=mat["panel"], bevel=0.05))
        parts.append(kit.box("pylon", (0.1, 0.25, 0.6), at=(s * 1.35, -0.0, 0.1),
                             mat=mat["hull"], bevel=0.0))
        for dx in (-0.08, 0.08):
            for dy in (-0.08, 0.08):
                parts.append(kit.cylinder("rocket_tip", 0.055, 0.1,
                                          at=(s * 1.35 + dx, -0.22 + dy, 0.78),
                                          mat=mat["accent"], axis="z", vertices=8, bevel=0.0,
                                          radius_top=0.02))
    return parts


def drone_rotor(body, name, at, mat):
    """A duct with a motor on struts, and its rotor on a spin node turning about Y."""
    x, y, z = at
    duct = [ring(name + "_duct", 0.92, 1.0, 0.36, at, mat["hull"], segments=22),
            ring(name + "_lip", 0.98, 1.06, 0.08, (x, y + 0.14, z), mat["accent"], segments=22),
            kit.cylinder(name + "_motor", 0.2, 0.34, at=(x, y - 0.08, z), mat=mat["metal"],
                         vertices=10, bevel=0.0)]
    for k in range(3):
        a = 2 * math.pi * k / 3 + math.pi / 6
        duct.append(kit.box(name + "_strut", (0.06, 0.05, 0.8),
                            at=(x + 0.55 * math.cos(a), y - 0.14, z + 0.55 * math.sin(a)),
                            mat=mat["metal"], bevel=0.0, rot=(0.0, 90.0 - math.degrees(a), 0.0)))
    kit.parent_to(kit.join(name + "_duct_mesh", duct), body)
    spin = kit.node("spin_" + name, at=(x, y + 0.06, z), parent=body)
    blades = [kit.cylinder(name + "_cap", 0.12, 0.1, at=(x, y + 0.12, z), mat=mat["metal"],
                           vertices=10, bevel=0.0, radius_top=0.07)]
    for k in range(3):
        a = 2 * math.pi * k / 3
        blades.append(kit.box(name + "_blade", (0.16, 0.03, 0.78),
                              at=(x + 0.5 * math.sin(a), y + 0.06, z + 0.5 * math.cos(a)),
                              mat=mat["blade"], bevel=0.0, rot=(12.0, math.degrees(a), 0.0)))
    assemble(name + "_rotor_mesh", blades, spin)


def hover_and_bank(body):
    """`fly`: a slow bob with a little nose-down sway, looping; `bank`: rolled right to 40
    degrees at its peak and back."""
    kit.object_action(body, "fly", {
        0: ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0)),
        12: ((0.0, 0.12, 0.0), (2.0, 0.0, 1.5)),
        24: ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0)),
        36: ((0.0, -0.12, 0.0), (-2.0, 0.0, -1.5)),
        48: ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0)),
    })
    kit.object_action(body, "bank", {
        0: (None, (0.0, 0.0, 0.0)),
        12: ((0.0, -0.1, 0.0), (0.0, 0.0, 40.0)),
        24: (None, (0.0, 0.0, 0.0)),
    })


# --- weapons ---------------------------------------------------------------------------------

def minigun():
    """The robot's six-barrel gun: a receiver with an ammo box, the barrel cluster on a node
    turning about Z, the muzzle anchor at the barrels' end."""
    gun = kit.material("receiver slot0", (0.3, 0.31, 0.33), roughness=0.4, metallic=0.7)
    metal = kit.material("gunmetal", (0.17, 0.18, 0.2), roughness=0.35, metallic=0.9)
    olive = kit.material("ammo_box", (0.3, 0.35, 0.2), roughness=0.8)
    bore = kit.material("bore", (0.02, 0.02, 0.02), roughness=0.9)
    root = kit.node("gun")
    parts = [kit.box("receiver", (0.3, 0.3, 0.5), at=(0.0, 0.0, -0.1), mat=gun, bevel=0.03),
             kit.box("receiver_top", (0.18, 0.06, 0.4), at=(0.0, 0.17, -0.12), mat=metal,
                     bevel=0.01, segments=1),
             kit.box("ammo_box", (0.25, 0.2, 0.3), at=(0.0, -0.22, -0.1), mat=olive,
                     bevel=0.02),
             kit.box("ammo_lid", (0.26, 0.03, 0.31), at=(0.0, -0.115, -0.1), mat=metal,
                     bevel=0.0),
             kit.cylinder("motor", 0.07, 0.2, at=(0.13, 0.1, -0.3), mat=metal, axis="z",
                          vertices=12, bevel=0.01),
             kit.box("handle", (0.05, 0.12, 0.18), at=(0.0, 0.22, -0.05), mat=metal,
                     bevel=0.01, segments=1),
             kit.cylinder("drive", 0.1, 0.1, at=(0.0, 0.0, 0.18), mat=metal, axis="z",
                          vertices=16, bevel=0.01)]
    assemble("gun_mesh", parts, root)
    barrels = kit.node("barrels", at=(0.0, 0.0, 0.15), parent=root)
    spin = [kit.cylinder("hub", 0.15, 0.12, at=(0.0, 0.0, 0.1), mat=metal, axis="z",
                         vertices=16, bevel=0.015),
            kit.cylinder("spindle", 0.045, 0.85, at=(0.0, 0.0, 0.5), mat=metal, axis="z",
                         vertices=8, bevel=0.0),
            ring("clamp", 0.1, 0.17, 0.06, (0.0, 0.0, 0.0), metal, segments=16),
            ring("clamp_mid", 0.1, 0.15, 0.04, (0.0, 0.0, 0.0), metal, segments=16)]
    spin[2].rotation_quaternion = kit.g_euler(90.0, 0.0, 0.0)
    spin[2].location = kit.g(0.0, 0.0, 0.85)
    spin[3].rotation_quaternion = kit.g_euler(90.0, 0.0, 0.0)
    spin[3].location = kit.g(0.0, 0.0, 0.5)
    for k in range(6):
        a = k * math.pi / 3
        at = (0.1 * math.cos(a), 0.1 * math.sin(a))
        spin.append(kit.cylinder("barrel", 0.03, 1.0, at=(at[0], at[1], 0.5), mat=metal,
                                 axis="z", vertices=10, bevel=0.0))
        spin.append(kit.cylinder("bore", 0.017, 0.004, at=(at[0], at[1], 1.0), mat=bore,
                                 axis="z", vertices=8, bevel=0.0))
    assemble("barrels_mesh", spin, barrels)
    kit.anchor("Muzzle", (0.0, 0.0, 1.0), parent=root)
    return root


def missile():
    """A rocket: white body, red nose, swept fins and a burning exhaust."""
    body_mat = kit.material("missile slot0", (0.95, 0.95, 0.93), roughness=0.4, metallic=0.2)
    red = kit.material("warhead", (0.82, 0.08, 0.06), roughness=0.4)
    dark = kit.material("fins", (0.17, 0.18, 0.2), roughness=0.5, metallic=0.5)
    flame = kit.material("exhaust noshadow", (1.0, 0.6, 0.2), emission=(1.0, 0.58, 0.2),
                         strength=6.0)
    root = kit.node("missile")
    parts = [kit.cylinder("tube", 0.11, 1.3, mat=body_mat, axis="z", vertices=16, bevel=0.0),
             kit.cylinder("nose", 0.11, 0.32, at=(0.0, 0.0, 0.81), mat=red, axis="z",
                          vertices=16, bevel=0.0, radius_top=0.015),
             kit.cylinder("band", 0.113, 0.06, at=(0.0, 0.0, 0.52), mat=red, axis="z",
                          vertices=16, bevel=0.0),
             kit.cylinder("nozzle", 0.09, 0.14, at=(0.0, 0.0, -0.71), mat=dark, axis="z",
                          vertices=16, bevel=0.0, radius_top=0.1),
             kit.cylinder("flame", 0.075, 0.5, at=(0.0, 0.0, -0.98), mat=flame, axis="z",
                          vertices=12, bevel=0.0, radius_top=0.0)]
    parts[-1].rotation_quaternion = kit.g_euler(180.0, 0.0, 0.0) @ parts[-1].rotation_quaternion
    for k in range(4):
        roll = 45.0 + 90.0 * k
        parts.append(fin(roll, dark))
        parts.append(canard(roll, dark))
    assemble("missile_mesh", parts, root)
    return root


def fin(roll, mat):
    """A swept tail fin, outward along the missile's roll angle."""
    a = math.radians(roll)
    obj = kit.box("fin", (0.02, 0.17, 0.26), at=(0.0, 0.0, 0.0), mat=mat, bevel=0.0,
                  taper=(1.0, 0.45))
    obj.rotation_quaternion = kit.g_euler(0.0, 0.0, roll - 90.0)
    obj.location = kit.g(0.19 * math.cos(a), 0.19 * math.sin(a), -0.52)
    return obj


def canard(roll, mat):
    a = math.radians(roll)
    obj = kit.box("canard", (0.012, 0.06, 0.09), mat=mat, bevel=0.0, taper=(1.0, 0.5))
    obj.rotation_quaternion = kit.g_euler(0.0, 0.0, roll - 90.0)
    obj.location = kit.g(0.135 * math.cos(a), 0.135 * math.sin(a), 0.4)
    return obj


def shell():
    """A spent 30 mm case: a bottlenecked brass case, an extractor rim, the fired primer."""
    brass = kit.material("brass slot0", (0.78, 0.6, 0.2), roughness=0.3, metallic=0.6)
    dark = kit.material("soot", (0.12, 0.09, 0.06), roughness=0.7)
    root = kit.node("shell")
    parts = [kit.cylinder("case", 0.0175, 0.08, at=(0.0, 0.0, -0.005), mat=brass, axis="z",
                          vertices=12, bevel=0.0),
             kit.cylinder("shoulder", 0.0175, 0.015, at=(0.0, 0.0, 0.0425), mat=brass,
                          axis="z", vertices=12, bevel=0.0, radius_top=0.0125),
             kit.cylinder("neck", 0.0125, 0.012, at=(0.0, 0.0, 0.056), mat=brass, axis="z",
                          vertices=12, bevel=0.0),
             kit.cylinder("mouth", 0.0105, 0.002, at=(0.0, 0.0, 0.0615), mat=dark, axis="z",
                          vertices=12, bevel=0.0),
             kit.cylinder("groove", 0.015, 0.006, at=(0.0, 0.0, -0.048), mat=brass, axis="z",
                          vertices=12, bevel=0.0),
             kit.cylinder("rim", 0.018, 0.006, at=(0.0, 0.0, -0.054), mat=brass, axis="z",
                          vertices=12, bevel=0.0),
             kit.cylinder("primer", 0.005, 0.002, at=(0.0, 0.0, -0.057), mat=dark, axis="z",
                          vertices=8, bevel=0.0)]
    assemble("shell_mesh", parts, root)
    return root


# --- building --------------------------------------------------------------------------------

MODELS = {
    "traffic_car": lambda: traffic_car(SALOON),
    "traffic_car_hatch": lambda: traffic_car(HATCH),
    "traffic_car_van": traffic_van,
    "traffic_car_taxi": lambda: traffic_car(TAXI, taxi=True),
    "ambulance": ambulance,
    "fire_engine": fire_engine,
    "enemy_aircraft": enemy_aircraft,
    "minigun": minigun,
    "missile": missile,
    "shell": shell,
}

PREVIEWS = {"enemy_aircraft": [("bank", 12), ("fly", 12)]}



def pictures(name, folder):
    """Close from the front quarter, from the chase camera's distance behind and a little
    above, and the actions' frames PREVIEWS lists."""
    kit.show_action(name)
    kit.preview(os.path.join(folder, name + ".png"))
    kit.preview(os.path.join(folder, name + "-far.png"), yaw=150.0, pitch=15.0,
                distance=9.0 + (3.0 if name in ("fire_engine", "enemy_aircraft") else 0.0))
    for act, frame in PREVIEWS.get(name, []):
        kit.show_action(name, act, frame)
        kit.preview(os.path.join(folder, f"{name}-{act}-{frame}.png"), yaw=0.0, pitch=5.0)


kit.build(MODELS, pictures)
