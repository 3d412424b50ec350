"""The city's people and the hostile mechs: civilians, a firefighter, three kinds of criminal,
all smoothly skinned on one human skeleton, and the squat armoured robot_enemy on the same bone
names with rigid plates.

People stand about 1.75 m tall, stylised but grown up: a slightly large head and hands, long
legs, narrow waist. Limbs and the body are lofted tubes, so knees and elbows bend as one skin.
Walk cycle: 1.4 m per cycle (1.0 s, 1.4 m/s). Run cycle: 3.0 m per cycle (0.667 s, 4.5 m/s).

    blender -b --factory-startup -P art/models/people.py -- OUT_DIR [NAME...]
"""

import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

WALK_CYCLE = kit.seconds(1.0)  # 1.4 m a cycle
RUN_CYCLE = 16                 # 0.667 s, 3.0 m a cycle


# --- the skeleton ---------------------------------------------------------------------------

# (bone, head, tail, parent) in game metres for a 1.75 m person. .L is the +X side.
HUMAN_BONES = [
    ("root", (0.0, 0.0, 0.0), (0.0, 0.2, 0.0), None),
    ("hips", (0.0, 0.94, 0.0), (0.0, 1.04, 0.0), "root"),
    ("spine", (0.0, 1.04, 0.0), (0.0, 1.22, 0.0), "hips"),
    ("chest", (0.0, 1.22, 0.0), (0.0, 1.44, 0.0), "spine"),
    ("neck", (0.0, 1.44, 0.0), (0.0, 1.54, 0.01), "chest"),
    ("head", (0.0, 1.54, 0.01), (0.0, 1.75, 0.01), "neck"),
    ("upper_arm.L", (0.19, 1.41, -0.01), (0.225, 1.13, -0.02), "chest"),
    ("forearm.L", (0.225, 1.13, -0.02), (0.245, 0.885, 0.0), "upper_arm.L"),
    ("hand.L", (0.245, 0.885, 0.0), (0.25, 0.77, 0.0), "forearm.L"),
    ("upper_arm.R", (-0.19, 1.41, -0.01), (-0.225, 1.13, -0.02), "chest"),
    ("forearm.R", (-0.225, 1.13, -0.02), (-0.245, 0.885, 0.0), "upper_arm.R"),
    ("hand.R", (-0.245, 0.885, 0.0), (-0.25, 0.77, 0.0), "forearm.R"),
    ("thigh.L", (0.095, 0.92, 0.0), (0.1, 0.5, 0.01), "hips"),
    ("shin.L", (0.1, 0.5, 0.01), (0.1, 0.085, -0.02), "thigh.L"),
    ("foot.L", (0.1, 0.085, -0.02), (0.1, 0.03, 0.16), "shin.L"),
    ("thigh.R", (-0.095, 0.92, 0.0), (-0.1, 0.5, 0.01), "hips"),
    ("shin.R", (-0.1, 0.5, 0.01), (-0.1, 0.085, -0.02), "thigh.R"),
    ("foot.R", (-0.1, 0.085, -0.02), (-0.1, 0.03, 0.16), "shin.R"),
]


def bone_table(bones):
    return {name: (Vector(head), Vector(tail)) for name, head, tail, _ in bones}


def mirrored(x, side):
    return x if side == "L" else -x


# --- lofted parts -----------------------------------------------------------------------------

def loft(name, rings, mats, sides=10, cap=(True, True)):
    """A tube through rings of (centre (x, y, z), half width, half depth), in game metres; the
    faces between ring i and i + 1 wear mats[i] (a material, or one for every band)."""
    if not isinstance(mats, (list, tuple)):
        mats = [mats] * (len(rings) - 1)
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    centres = [kit.g(*c) for c, _, _ in rings]
    loops = []
    for i, (_, rx, rz) in enumerate(rings):
        along = centres[min(i + 1, len(rings) - 1)] - centres[max(i - 1, 0)]
        along.normalize()
        ahead = kit.g(0.0, 0.0, 1.0)
        if abs(ahead.dot(along)) > 0.9:
            ahead = kit.g(0.0, 1.0, 0.0)
        depth = (ahead - along * ahead.dot(along)).normalized()
        width = along.cross(depth).normalized()
        loops.append([bm.verts.new(centres[i] + width * (rx * math.cos(a)) +
                                   depth * (rz * math.sin(a)))
                      for a in (2.0 * math.pi * k / sides for k in range(sides))])
    order = sorted(set(mats), key=mats.index)
    for i in range(len(loops) - 1):
        for k in range(sides):
            f = bm.faces.new((loops[i][k], loops[i][(k + 1) % sides], loops[i + 1][(k + 1) % sides],
                              loops[i + 1][k]))
            f.material_index = order.index(mats[i])
            for loop, (u, v) in zip(f.loops, ((k, i), (k + 1, i), (k + 1, i + 1), (k, i + 1))):
                loop[uv].uv = (u / sides, v / (len(loops) - 1))
    for end, ring in ((0, loops[0]), (1, loops[-1])):
        if cap[end]:
            f = bm.faces.new(ring)
            f.material_index = order.index(mats[0] if end == 0 else mats[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    for m in order:
        mesh.materials.append(m)
    return kit.smooth(obj)


def ring_path(name, centre, radius, thickness, mat, tilt=0.0, sides=6, steps=20, scale_z=1.0):
    """A closed ring (a chain, a collar) lying level about `centre`, tipped forward by `tilt`."""
    bm = bmesh.new()
    bm.loops.layers.uv.new("UVMap")
    cx, cy, cz = centre
    loops = []
    for s in range(steps):
        a = 2.0 * math.pi * s / steps
        p = Vector((math.cos(a) * radius, 0.0, math.sin(a) * radius * scale_z))
        out = Vector((math.cos(a), 0.0, math.sin(a)))
        ring = []
        for k in range(sides):
            b = 2.0 * math.pi * k / sides
            q = p + out * (thickness * math.cos(b)) + Vector((0.0, thickness * math.sin(b), 0.0))
            tipped = Matrix.Rotation(math.radians(tilt), 3, "X") @ q
            ring.append(bm.verts.new(kit.g(cx + tipped.x, cy + tipped.y, cz + tipped.z)))
        loops.append(ring)
    for s in range(steps):
        a, b = loops[s], loops[(s + 1) % steps]
        for k in range(sides):
            bm.faces.new((a[k], a[(k + 1) % sides], b[(k + 1) % sides], b[k]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    mesh.materials.append(mat)
    return kit.smooth(obj)


def dome(name, radius, at, mat, scale=(1.0, 1.0, 1.0), rings=6, segments=16, cut=0.0):
    """The top of a sphere down to `cut` (a fraction of the radius below its centre): hair,
    helmets, caps and hoods."""
    obj = kit.sphere(name, radius, at=(0.0, 0.0, 0.0), mat=mat, rings=rings * 2,
                     segments_round=segments)
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    low = [v for v in bm.verts if v.co.z < -cut * radius - 1e-5]
    bmesh.ops.delete(bm, geom=low, context="VERTS")
    bm.to_mesh(obj.data)
    bm.free()
    obj.location = kit.g(*at)
    obj.scale = (scale[0], scale[2], scale[1])
    obj.data.use_auto_smooth = False
    return obj


# --- weights ----------------------------------------------------------------------------------

def _distance_to_bone(p, head, tail):
    seg = tail - head
    t = max(0.0, min(1.0, (p - head).dot(seg) / seg.length_squared))
    return (p - (head + seg * t)).length


def weigh(part, bones, table, sharpness=6.0, keep=3):
    """Smooth weights for a part of the skin among the bones it may follow, by its distance
    to each (in game metres, rest pose): the nearer bone wins, joints blend over about the
    limb's thickness, so an elbow bends as a sleeve does rather than folding."""
    heads = {b: (kit.g(*table[b][0]), kit.g(*table[b][1])) for b in bones}
    groups = {b: part.vertex_groups.new(name=b) for b in bones}
    for v in part.data.vertices:
        d = {b: _distance_to_bone(v.co, *heads[b]) for b in bones}
        w = {b: 1.0 / (d[b] + 0.01) ** sharpness for b in bones}
        best = sorted(w, key=w.get, reverse=True)[:keep]
        total = sum(w[b] for b in best)
        for b in best:
            share = w[b] / total
            if share > 0.02:
                groups[b].add([v.index], share, "REPLACE")


def bake(part):
    """Modifiers and placement baked into the vertices, so every part shares one frame."""
    kit.apply_modifiers(part)
    bpy.context.view_layer.update()
    part.data.transform(part.matrix_world)
    part.matrix_world = Matrix.Identity(4)
    return part


def skin(rig, name, parts, table):
    """One smoothly skinned mesh from (part, bones) pairs: a part with one bone follows it
    wholly, a part with several is weighted among them."""
    objs = []
    for part, bones in parts:
        bake(part)
        if isinstance(bones, str):
            part.vertex_groups.new(name=bones).add(range(len(part.data.vertices)), 1.0,
                                                   "REPLACE")
        else:
            weigh(part, bones, table)
        objs.append(part)
    obj = kit.join(name, objs)
    obj.parent = rig
    mod = obj.modifiers.new("armature", "ARMATURE")
    mod.object = rig
    return obj


# --- the people's looks -------------------------------------------------------------------------

def skin_mat():
    return kit.material("skin", (0.86, 0.64, 0.5), roughness=0.6)


def cloth(name, color, roughness=0.85, slot=None):
    return kit.material(name if slot is None else f"{name} slot{slot}", color,
                        roughness=roughness)


class Look:
    """What a person wears. Each field is a material (or None where skin shows)."""

    def __init__(self, top, bottom, shoes, sleeve="short", hair=True, boots=False):
        self.top, self.bottom, self.shoes = top, bottom, shoes
        self.sleeve, self.hair, self.boots = sleeve, hair, boots
        self.band = None       # the firefighter's reflective stripes
        self.gloves = None
        self.head = None       # a balaclava covers the head
        self.coat_tails = False


def torso(look):
    """Crotch to collar: the pelvis in the trousers, a narrow waist, a broad chest."""
    t, b = look.top, look.bottom
    rings = [((0.0, 0.80, 0.0), 0.06, 0.06),
             ((0.0, 0.86, 0.0), 0.15, 0.11),
             ((0.0, 0.95, -0.005), 0.175, 0.125),
             ((0.0, 1.03, 0.0), 0.165, 0.115),
             ((0.0, 1.05, 0.0), 0.162, 0.113),
             ((0.0, 1.14, 0.01), 0.155, 0.11),
             ((0.0, 1.25, 0.02), 0.175, 0.125),
             ((0.0, 1.35, 0.02), 0.2, 0.13),
             ((0.0, 1.42, 0.0), 0.19, 0.11),
             ((0.0, 1.47, -0.01), 0.09, 0.07)]
    mats = [b, b, b, b, t, t, t, t, t]
    if look.coat_tails:  # a long coat hangs over the hips
        rings[1] = ((0.0, 0.80, 0.0), 0.18, 0.135)
        rings[2] = ((0.0, 0.92, -0.005), 0.19, 0.14)
        mats = [b, t, t, t, t, t, t, t, t]
    if look.band is not None:
        mats[5] = look.band
    return loft("torso", rings, mats, sides=14)


def arm(side, look, table):
    """Shoulder to wrist in one tube; the sleeve ends where the look says."""
    s, e = table["upper_arm." + side]
    w = table["hand." + side][0]
    skin = look.gloves or skin_mat()

    def at(a, b, t):
        return tuple(a.lerp(b, t))
    inner = (mirrored(0.13, side), 1.43, -0.01)
    rings = [(inner, 0.05, 0.05),
             (at(s, e, 0.0), 0.062, 0.06),
             (at(s, e, 0.35), 0.055, 0.055),
             (at(s, e, 0.7), 0.048, 0.05),
             (tuple(e), 0.043, 0.045),
             (at(e, w, 0.3), 0.045, 0.044),
             (at(e, w, 0.7), 0.036, 0.033),
             (tuple(w), 0.03, 0.025)]
    t = look.top
    if look.sleeve == "short":
        mats = [t, t, t, skin, skin, skin, skin]
    else:
        mats = [t] * 7
    if look.band is not None:
        mats[5] = look.band
    return loft("arm." + side, rings, mats, sides=10)


def hand(side, look):
    x = mirrored(0.25, side)
    mat = look.gloves or skin_mat()
    palm = kit.sphere("hand." + side, 0.05, at=(x, 0.82, 0.005), mat=mat,
                      scale=(0.55, 1.0, 0.85), rings=6, segments_round=10)
    thumb = kit.sphere("thumb." + side, 0.022, at=(x - mirrored(0.01, side), 0.845, 0.035),
                       mat=mat, scale=(0.8, 1.4, 0.8), rings=4, segments_round=6)
    return [palm, thumb]


def leg(side, look, table):
    h, k = table["thigh." + side]
    a = table["foot." + side][0]

    def at(p, q, t):
        return tuple(p.lerp(q, t))
    rings = [((mirrored(0.08, side), 0.98, 0.0), 0.08, 0.085),
             (at(h, k, 0.1), 0.088, 0.095),
             (at(h, k, 0.45), 0.078, 0.082),
             (at(h, k, 0.8), 0.062, 0.064),
             (tuple(k), 0.056, 0.058),
             (at(k, a, 0.2), 0.058, 0.062),
             (at(k, a, 0.45), 0.055, 0.06),
             (at(k, a, 0.8), 0.042, 0.045),
             (tuple(a + Vector((0.0, 0.02, 0.0))), 0.04, 0.042)]
    b = look.bottom
    mats = [b] * 8
    if look.band is not None:
        mats[6] = look.band
    return loft("leg." + side, rings, mats, sides=10)


def shoe(side, look):
    x = mirrored(0.1, side)
    parts = [kit.box("shoe." + side, (0.11, 0.09, 0.27), at=(x, 0.045, 0.045), mat=look.shoes,
                     bevel=0.035, segments=2, taper=(0.9, 0.8))]
    if look.boots:
        parts.append(loft("boot." + side, [((x, 0.06, -0.01), 0.055, 0.06),
                                           ((x, 0.3, -0.01), 0.06, 0.065)], look.shoes,
                          sides=10))
    return parts


def head_parts(look):
    """The head, its face and its hair; a hat or mask is added by the kind of person."""
    face = look.head or skin_mat()
    eyes = dark()
    parts = [kit.sphere("skull", 0.112, at=(0.0, 1.645, 0.01), mat=face,
                        scale=(0.93, 1.08, 1.0), rings=10, segments_round=16),
             kit.sphere("nose", 0.022, at=(0.0, 1.63, 0.117), mat=face,
                        scale=(0.7, 1.1, 0.8), rings=4, segments_round=6),
             kit.sphere("ears", 0.024, at=(0.104, 1.64, 0.0), mat=face,
                        scale=(0.5, 1.2, 0.8), rings=4, segments_round=6)]
    kit.mirror_x(parts[-1])
    eye = kit.sphere("eye", 0.016, at=(0.04, 1.66, 0.1), mat=eyes, scale=(1.0, 1.2, 0.6),
                     rings=4, segments_round=8)
    parts.append(kit.mirror_x(eye))
    hair = kit.material("hair", (0.2, 0.13, 0.07), roughness=0.8)
    if look.head is None:
        parts.append(kit.box("brows", (0.1, 0.014, 0.02), at=(0.0, 1.69, 0.098), mat=hair,
                             bevel=0.005, segments=1))
    if look.hair:
        # A cap of hair above the brow line, and a back that covers the nape and ears.
        parts.append(dome("hair", 0.118, (0.0, 1.678, -0.006), hair, scale=(0.95, 0.9, 1.04),
                          cut=0.05))
        parts.append(kit.sphere("hair_back", 0.105, at=(0.0, 1.645, -0.03), mat=hair,
                                scale=(1.0, 1.0, 0.85), rings=6, segments_round=12))
    return parts


def neck(look):
    return loft("neck", [((0.0, 1.42, -0.01), 0.05, 0.05), ((0.0, 1.5, 0.0), 0.048, 0.048),
                         ((0.0, 1.57, 0.01), 0.046, 0.046)], look.head or skin_mat(), sides=10)


def human(look, extras=()):
    """The rig and the skinned body of one person; `extras` are (part, bone) pairs for hats,
    masks, guns and bags."""
    rig = kit.armature("rig", HUMAN_BONES)
    table = bone_table(HUMAN_BONES)
    parts = [(torso(look), ["hips", "spine", "chest"]),
             (neck(look), ["chest", "neck", "head"])]
    parts += [(p, "head") for p in head_parts(look)]
    for side in ("L", "R"):
        parts.append((arm(side, look, table),
                      ["chest", "upper_arm." + side, "forearm." + side, "hand." + side]))
        parts += [(p, "hand." + side) for p in hand(side, look)]
        parts.append((leg(side, look, table), ["hips", "thigh." + side, "shin." + side]))
        parts += [(p, "foot." + side) for p in shoe(side, look)]
    parts += list(extras)
    skin(rig, "body", parts, table)
    return rig


# --- gear --------------------------------------------------------------------------------------

def dark():
    """Eyes, sunglasses and gun metal share one near-black, to keep to few materials."""
    return kit.material("dark", (0.06, 0.06, 0.07), roughness=0.35, metallic=0.5)


def gun_metal():
    return dark()


def pistol():
    """Held in the right hand, pointing along the hanging arm (muzzle down at rest, ahead when
    the arm comes up to aim)."""
    m = gun_metal()
    x = -0.25
    return [(kit.box("slide", (0.03, 0.2, 0.045), at=(x, 0.74, 0.035), mat=m, bevel=0.008,
                     segments=1), "hand.R"),
            (kit.box("grip", (0.028, 0.045, 0.09), at=(x, 0.83, 0.0), mat=m, bevel=0.008,
                     segments=1, rot=(-15.0, 0.0, 0.0)), "hand.R")]


def smg():
    m = gun_metal()
    x = -0.25
    return [(kit.box("receiver", (0.045, 0.3, 0.06), at=(x, 0.72, 0.03), mat=m, bevel=0.01,
                     segments=1), "hand.R"),
            (kit.cylinder("barrel", 0.012, 0.12, at=(x, 0.52, 0.035), mat=m, vertices=8,
                          bevel=0.0), "hand.R"),
            (kit.box("magazine", (0.03, 0.05, 0.14), at=(x, 0.68, 0.11), mat=m, bevel=0.006,
                     segments=1), "hand.R"),
            (kit.box("stock", (0.035, 0.14, 0.05), at=(x, 0.9, 0.02), mat=m, bevel=0.006,
                     segments=1), "hand.R")]


# --- the people ------------------------------------------------------------------------------

def person():
    look = Look(cloth("shirt", (0.85, 0.32, 0.24), slot=0),
                cloth("trousers", (0.2, 0.25, 0.42), slot=1),
                kit.material("shoes", (0.12, 0.1, 0.09), roughness=0.5))
    rig = human(look)
    civilian_actions(rig)


def firefighter():
    """Tan turnout coat and trousers with glowing reflective bands, yellow helmet, boots."""
    coat = kit.material("coat", (0.62, 0.5, 0.3), roughness=0.8)
    look = Look(coat, coat, kit.material("boots", (0.07, 0.07, 0.07), roughness=0.5),
                sleeve="long", hair=False, boots=True)
    look.band = kit.material("reflective", (0.85, 0.9, 0.55), roughness=0.4,
                             emission=(0.8, 0.95, 0.45), strength=0.8)
    look.gloves = kit.material("gloves", (0.25, 0.2, 0.12), roughness=0.8)
    look.coat_tails = True
    helmet = kit.material("helmet", (0.95, 0.72, 0.08), roughness=0.3)
    extras = [(dome("helmet", 0.135, (0.0, 1.68, -0.005), helmet, scale=(0.98, 0.95, 1.08)),
               "head"),
              (kit.cylinder("brim", 0.16, 0.015, at=(0.0, 1.665, -0.035), mat=helmet,
                            vertices=16, bevel=0.0, radius_top=0.15), "head"),
              (kit.box("crest", (0.03, 0.05, 0.26), at=(0.0, 1.8, -0.005), mat=helmet,
                       bevel=0.012, segments=1), "head"),
              (kit.box("badge", (0.05, 0.04, 0.01), at=(0.0, 1.73, 0.135),
                       mat=look.band, bevel=0.0), "head"),
              (ring_path("collar", (0.0, 1.45, 0.0), 0.1, 0.025, coat, scale_z=0.8), "chest")]
    rig = human(look, extras)
    civilian_actions(rig)


def enemy_look(jacket_color, trousers_color, shoes_color=(0.1, 0.1, 0.1), sleeve="long"):
    return Look(cloth("jacket", jacket_color, slot=0), cloth("trousers", trousers_color, slot=1),
                kit.material("shoes", shoes_color, roughness=0.5), sleeve=sleeve)


def criminal():
    """A hoodie with its hood up and a dark mask over the mouth and nose."""
    look = enemy_look((0.2, 0.22, 0.26), (0.12, 0.12, 0.14), (0.85, 0.85, 0.82))
    hood = look.top
    mask = kit.material("mask", (0.06, 0.06, 0.07), roughness=0.9)
    extras = [(dome("hood", 0.13, (0.0, 1.655, -0.02), hood, scale=(1.0, 1.05, 1.05),
                    cut=0.3), "head"),
              (kit.sphere("hood_back", 0.12, at=(0.0, 1.56, -0.06), mat=hood,
                          scale=(1.15, 0.7, 0.8), rings=6, segments_round=12), "chest"),
              (kit.sphere("mask", 0.1, at=(0.0, 1.59, 0.035), mat=mask,
                          scale=(1.03, 0.55, 0.95), rings=6, segments_round=14), "head"),
              (kit.box("pocket", (0.22, 0.1, 0.03), at=(0.0, 1.12, 0.11), mat=hood, bevel=0.015,
                       segments=1), "spine")]
    rig = human(look, extras + pistol())
    enemy_actions(rig)


def gangster():
    """A leather jacket, a cap and gold chains; carries a compact rifle."""
    look = enemy_look((0.12, 0.1, 0.09), (0.15, 0.17, 0.22))
    look.shoes = kit.material("white", (0.9, 0.9, 0.88), roughness=0.6)  # trainers and vest
    gold = kit.material("gold", (1.0, 0.75, 0.25), roughness=0.25, metallic=1.0)
    cap = kit.material("cap", (0.75, 0.1, 0.08), roughness=0.6)
    shirt = look.shoes
    shades = dark()
    extras = [(dome("cap", 0.122, (0.0, 1.68, -0.005), cap, scale=(0.98, 0.85, 1.05)), "head"),
              (kit.box("peak", (0.17, 0.015, 0.12), at=(0.0, 1.69, 0.14), mat=cap, bevel=0.01,
                       segments=1, rot=(-8.0, 0.0, 0.0), taper=(1.0, 1.0)), "head"),
              (kit.box("shades", (0.17, 0.03, 0.02), at=(0.0, 1.66, 0.108), mat=shades,
                       bevel=0.006, segments=1), "head"),
              (kit.box("shirt_front", (0.06, 0.24, 0.02), at=(0.0, 1.31, 0.138), mat=shirt,
                       bevel=0.008, segments=1, taper=(2.6, 1.0)), "chest"),
              (ring_path("chain", (0.0, 1.42, 0.035), 0.11, 0.009, gold, tilt=-38.0,
                         scale_z=1.05), "chest"),
              (ring_path("chain_long", (0.0, 1.38, 0.04), 0.13, 0.009, gold, tilt=-50.0,
                         scale_z=1.05), "chest")]
    rig = human(look, extras + smg())
    enemy_actions(rig)


def robber():
    """A black balaclava with an eye slit and a sack of loot in the left hand."""
    look = enemy_look((0.3, 0.3, 0.34), (0.1, 0.1, 0.12))
    look.head = kit.material("balaclava", (0.05, 0.05, 0.06), roughness=0.95)
    look.hair = False
    sack = kit.material("sack", (0.75, 0.66, 0.45), roughness=0.9)
    extras = [(kit.box("eye_slit", (0.13, 0.042, 0.03), at=(0.0, 1.662, 0.102), mat=skin_mat(),
                       bevel=0.01, segments=1), "head"),
              (kit.sphere("sack", 0.14, at=(0.27, 0.62, 0.0), mat=sack,
                          scale=(0.85, 1.1, 0.85), rings=8, segments_round=12), "hand.L"),
              (kit.cylinder("sack_neck", 0.035, 0.1, at=(0.255, 0.77, 0.0), mat=sack,
                            vertices=8, bevel=0.0, radius_top=0.025), "hand.L"),
              (kit.box("sack_mark", (0.01, 0.09, 0.09), at=(0.388, 0.62, 0.0),
                       mat=kit.material("sack_mark", (0.15, 0.35, 0.15), roughness=0.9),
                       bevel=0.0), "hand.L")]
    rig = human(look, extras + pistol())
    enemy_actions(rig, two_handed=False)


# --- posing -------------------------------------------------------------------------------------

class Poser:
    """Poses in game terms: each bone's turn (pitch, yaw, roll in degrees about the game's X,
    Y and Z as the bone stands at rest, carried by its parent) and the root's shift in game
    metres, converted into the bone-local keys kit.action takes. Pitch + swings a hanging limb
    back and bends a knee, and tips the spine or head forward; pitch - lifts a thigh or bends
    an elbow forward. Roll + swings a limb towards +X (out for .L)."""

    def __init__(self, rig):
        self.rig = rig
        self.rest = {b.name: b.matrix_local.to_quaternion() for b in rig.data.bones}

    def key(self, turns, shift=None, shifts=None):
        out = {}
        moves = dict(shifts or {})
        if shift is not None:
            moves["root"] = shift
        for bone in set(turns) | set(moves):
            r = self.rest[bone]
            rot = turns.get(bone)
            q = None
            if rot is not None:
                q = r.inverted() @ kit.g_euler(*rot) @ r
            loc = None
            if bone in moves:
                loc = tuple(r.inverted() @ kit.g(*moves[bone]))
            out[bone] = (q if q is not None else Quaternion(), loc)
        return out

    def act(self, name, frames):
        """frames: {frame: (turns, root shift or None[, other bones' shifts])}."""
        keys = {f: self.key(*pose) for f, pose in frames.items()}
        return kit.action(self.rig, name, keys)


def both(name, l, r):
    return {name + ".L": l, name + ".R": r}


def mirror_turns(turns):
    """The same pose with left and right swapped."""
    out = {}
    for bone, (p, y, r) in turns.items():
        if bone.endswith(".L"):
            bone = bone[:-2] + ".R"
        elif bone.endswith(".R"):
            bone = bone[:-2] + ".L"
        out[bone] = (p, -y, -r)
    return out


ARMS_DOWN = {"upper_arm.L": (0.0, 0.0, -3.0), "upper_arm.R": (0.0, 0.0, 3.0),
             "forearm.L": (-10.0, 0.0, 0.0), "forearm.R": (-10.0, 0.0, 0.0)}


def idle(p):
    """Breathing: the chest rises, the shoulders follow, a slow look around."""
    rest = dict(ARMS_DOWN)
    rest.update({"thigh.L": (0.0, 0.0, 2.0), "thigh.R": (0.0, 0.0, -2.0)})
    breathe = dict(rest)
    breathe.update({"chest": (-2.5, 0.0, 0.0), "neck": (2.0, 0.0, 0.0), "head": (0.0, 6.0, 0.0),
                    "upper_arm.L": (0.0, 0.0, -1.0), "upper_arm.R": (0.0, 0.0, 1.0)})
    out = dict(rest)
    out["head"] = (0.0, -5.0, 0.0)
    n = kit.seconds(3.0)
    p.act("idle", {0: (rest, None), n // 4: (breathe, (0.0, 0.005, 0.0)),
                   n // 2: (out, None), 3 * n // 4: (breathe, (0.0, 0.005, 0.0)), n: (rest, None)})


def stride(thigh_fwd, thigh_back, knee_back, knee_pass, arm, elbow, lean, bob):
    """The two key poses of a cycle (contact and passing) for the left leg leading; the
    other half is the mirror."""
    contact = {"thigh.L": (-thigh_fwd, 0.0, 0.0), "shin.L": (4.0, 0.0, 0.0),
               "foot.L": (-8.0, 0.0, 0.0),
               "thigh.R": (thigh_back, 0.0, 0.0), "shin.R": (knee_back, 0.0, 0.0),
               "foot.R": (18.0, 0.0, 0.0),
               "upper_arm.L": (arm, 0.0, -4.0), "upper_arm.R": (-arm, 0.0, 4.0),
               "forearm.L": (-elbow * 0.6, 0.0, 0.0), "forearm.R": (-elbow, 0.0, 0.0),
               "spine": (lean, 6.0, 0.0), "chest": (0.0, -10.0, 0.0),
               "head": (-lean * 0.5, 4.0, 0.0)}
    passing = {"thigh.L": (thigh_back * 0.3, 0.0, 0.0), "shin.L": (8.0, 0.0, 0.0),
               "thigh.R": (-thigh_fwd * 0.9, 0.0, 0.0), "shin.R": (knee_pass, 0.0, 0.0),
               "foot.R": (5.0, 0.0, 0.0),
               "upper_arm.L": (0.0, 0.0, -4.0), "upper_arm.R": (0.0, 0.0, 4.0),
               "forearm.L": (-elbow * 0.8, 0.0, 0.0), "forearm.R": (-elbow * 0.8, 0.0, 0.0),
               "spine": (lean, 0.0, 0.0), "head": (-lean * 0.5, 0.0, 0.0)}
    return contact, passing


def cycle(p, name, frames, poses, low, high):
    contact, passing = poses
    q = frames // 4
    p.act(name, {0: (contact, (0.0, low, 0.0)), q: (passing, (0.0, high, 0.0)),
                 2 * q: (mirror_turns(contact), (0.0, low, 0.0)),
                 3 * q: (mirror_turns(passing), (0.0, high, 0.0)),
                 frames: (contact, (0.0, low, 0.0))})


def walk(p):
    # Legs 0.92 m long: a 25 degree swing each way makes 0.7 m steps, 1.4 m a cycle.
    cycle(p, "walk", WALK_CYCLE, stride(24.0, 18.0, 22.0, 50.0, 18.0, 20.0, 2.0, 0.0),
          -0.055, -0.01)


def run(p):
    # Flight phases and a long reach: 1.5 m a step, 3.0 m a cycle.
    cycle(p, "run", RUN_CYCLE, stride(45.0, 30.0, 60.0, 105.0, 45.0, 85.0, 12.0, 0.0),
          -0.13, -0.02)


def hit(p):
    """A flinch: struck in the chest, the body rocks back and recovers."""
    flinch = {"spine": (-10.0, 5.0, 0.0), "chest": (-10.0, 8.0, 0.0), "head": (-12.0, 0.0, 0.0),
              "upper_arm.L": (-25.0, 0.0, 15.0), "upper_arm.R": (-30.0, 0.0, -15.0),
              "forearm.L": (-70.0, 0.0, 0.0), "forearm.R": (-75.0, 0.0, 0.0),
              "thigh.L": (-8.0, 0.0, 0.0), "shin.L": (15.0, 0.0, 0.0),
              "thigh.R": (5.0, 0.0, 0.0), "shin.R": (10.0, 0.0, 0.0)}
    p.act("hit", {0: (ARMS_DOWN, None), 3: (flinch, (0.0, -0.03, -0.05)),
                  7: (flinch, (0.0, -0.04, -0.06)), kit.seconds(0.6): (ARMS_DOWN, None)})


LYING = {"head": (6.0, 0.0, 0.0), "upper_arm.L": (0.0, 0.0, 40.0),
         "upper_arm.R": (0.0, 0.0, -40.0), "forearm.L": (-20.0, 0.0, 0.0),
         "forearm.R": (-15.0, 0.0, 0.0), "thigh.L": (0.0, 0.0, 8.0), "thigh.R": (0.0, 0.0, -6.0),
         "foot.L": (-60.0, 0.0, 0.0), "foot.R": (-60.0, 0.0, 0.0), "root": (-90.0, 0.0, 0.0)}
LYING_SHIFT = (0.0, 0.11, 0.0)


def fall(p):
    """Shot or knocked down: the knees give, the body goes over backwards and lands on its
    back, with a small bounce."""
    buckle = {"thigh.L": (-30.0, 0.0, 3.0), "thigh.R": (-20.0, 0.0, -3.0),
              "shin.L": (50.0, 0.0, 0.0), "shin.R": (35.0, 0.0, 0.0),
              "spine": (12.0, 0.0, 0.0), "chest": (8.0, 0.0, 0.0), "head": (15.0, 0.0, 0.0),
              "upper_arm.L": (-30.0, 0.0, 25.0), "upper_arm.R": (-20.0, 0.0, -30.0),
              "forearm.L": (-40.0, 0.0, 0.0), "forearm.R": (-30.0, 0.0, 0.0),
              "root": (-10.0, 0.0, 0.0)}
    going = dict(buckle)
    going.update({"root": (-55.0, 0.0, 0.0), "thigh.L": (-35.0, 0.0, 5.0),
                  "shin.L": (45.0, 0.0, 0.0), "head": (-15.0, 0.0, 0.0),
                  "upper_arm.L": (-20.0, 0.0, 50.0), "upper_arm.R": (-10.0, 0.0, -55.0)})
    landed = dict(LYING)
    landed.update({"head": (-25.0, 0.0, 0.0), "thigh.L": (-15.0, 0.0, 8.0),
                   "shin.L": (20.0, 0.0, 0.0)})
    end = kit.seconds(1.1)
    p.act("fall", {0: (ARMS_DOWN, None), 5: (buckle, (0.0, -0.12, -0.12)),
                   11: (going, (0.0, -0.05, -0.35)), 16: (landed, (0.0, 0.13, -0.45)),
                   19: (LYING, (0.0, 0.16, -0.45)), end: (LYING, (0.0, 0.11, -0.45))})


def lie(p):
    """Lying hurt on the back: one knee up, a hand on the stomach, the head rolling."""
    hurt = dict(LYING)
    hurt.update({"head": (10.0, 0.0, 0.0), "thigh.L": (-40.0, 0.0, 5.0), "shin.L": (75.0, 0.0, 0.0),
                 "foot.L": (-20.0, 0.0, 0.0),
                 "upper_arm.R": (-25.0, 0.0, 5.0), "forearm.R": (-100.0, 25.0, 0.0)})
    shifted = dict(hurt)
    shifted.update({"head": (12.0, 18.0, 0.0), "thigh.L": (-48.0, 0.0, 12.0),
                    "shin.L": (88.0, 0.0, 0.0), "chest": (-4.0, 0.0, 0.0),
                    "upper_arm.L": (-15.0, 0.0, 35.0), "forearm.L": (-40.0, 0.0, 0.0)})
    other = dict(hurt)
    other["head"] = (10.0, -15.0, 0.0)
    n = kit.seconds(4.0)
    p.act("lie", {0: (hurt, LYING_SHIFT), n // 3: (shifted, LYING_SHIFT),
                  2 * n // 3: (other, LYING_SHIFT), n: (hurt, LYING_SHIFT)})


def sit(p):
    """A passenger on a seat at the model's origin: the hips just above it, thighs level,
    shins down, hands on the knees, a slow breath."""
    seated = {"thigh.L": (-88.0, 0.0, 3.0), "thigh.R": (-88.0, 0.0, -3.0),
              "shin.L": (85.0, 0.0, 0.0), "shin.R": (85.0, 0.0, 0.0),
              "spine": (6.0, 0.0, 0.0), "chest": (-4.0, 0.0, 0.0),
              "upper_arm.L": (-28.0, 0.0, 4.0), "upper_arm.R": (-28.0, 0.0, -4.0),
              "forearm.L": (-32.0, 0.0, 0.0), "forearm.R": (-32.0, 0.0, 0.0),
              "hand.L": (-25.0, 0.0, 0.0), "hand.R": (-25.0, 0.0, 0.0)}
    breath = dict(seated)
    breath.update({"chest": (-6.5, 0.0, 0.0), "head": (2.0, 4.0, 0.0)})
    drop = (0.0, 0.15 - 0.94, 0.0)
    n = kit.seconds(3.0)
    p.act("sit", {0: (seated, drop), n // 2: (breath, drop), n: (seated, drop)})


def carried(p):
    """Held across the robot's arms: face up and level, the body across the model's X with
    the small of the back on the origin (the carrier's hands), knees bent over one arm and
    the shins, arms and head hanging."""
    held = {"root": (-90.0, -90.0, 0.0), "spine": (12.0, 0.0, 0.0), "chest": (6.0, 0.0, 0.0),
            "head": (-20.0, 0.0, 0.0), "neck": (-10.0, 0.0, 0.0),
            "upper_arm.L": (70.0, 0.0, 15.0), "upper_arm.R": (60.0, 0.0, -10.0),
            "forearm.L": (-25.0, 0.0, 0.0), "forearm.R": (-35.0, 0.0, 0.0),
            "thigh.L": (-32.0, 0.0, 2.0), "thigh.R": (-36.0, 0.0, -2.0),
            "shin.L": (100.0, 0.0, 0.0), "shin.R": (92.0, 0.0, 0.0)}
    sway = dict(held)
    sway.update({"head": (-26.0, 8.0, 0.0), "upper_arm.L": (76.0, 0.0, 12.0),
                 "upper_arm.R": (64.0, 0.0, -14.0), "shin.L": (106.0, 0.0, 0.0)})
    shift = (-1.02, 0.0, 0.0)  # the small of the back (1.02 m up the body) to the origin
    n = kit.seconds(2.0)
    p.act("carried", {0: (held, shift), n // 2: (sway, shift), n: (held, shift)})


def wave(p):
    """Waving for help with both arms over the head."""
    def arms(swing):
        return {"upper_arm.L": (-10.0, 0.0, 150.0 + swing), "upper_arm.R": (-10.0, 0.0, -150.0 + swing),
                "forearm.L": (0.0, 0.0, 20.0 + swing), "forearm.R": (0.0, 0.0, -20.0 + swing),
                "spine": (0.0, 0.0, swing * 0.1), "head": (-12.0, 0.0, 0.0),
                "chest": (3.0, 0.0, 0.0)}
    n = kit.seconds(1.0)
    p.act("wave", {0: (arms(-15.0), (0.0, 0.0, 0.0)), n // 2: (arms(15.0), (0.0, 0.02, 0.0)),
                   n: (arms(-15.0), (0.0, 0.0, 0.0))})


def shoot(p, two_handed=True):
    """Aiming ahead with the gun in the right hand, the left hand steadying it (or kept low,
    holding the loot); each shot kicks the arms up and the shoulders back."""
    aim = {"upper_arm.R": (-85.0, -12.0, 0.0), "forearm.R": (-5.0, 0.0, 0.0),
           "hand.R": (0.0, 0.0, 0.0),
           "upper_arm.L": (-70.0, -35.0, 0.0), "forearm.L": (-40.0, -35.0, 0.0),
           "spine": (0.0, -12.0, 0.0), "chest": (0.0, -8.0, 0.0), "head": (0.0, 18.0, 0.0),
           "thigh.L": (-12.0, 0.0, 4.0), "shin.L": (8.0, 0.0, 0.0),
           "thigh.R": (10.0, 0.0, -4.0), "shin.R": (6.0, 0.0, 0.0)}
    if not two_handed:
        aim.update({"upper_arm.L": (5.0, 0.0, -6.0), "forearm.L": (-15.0, 0.0, 0.0),
                    "spine": (0.0, -25.0, 0.0), "head": (0.0, 30.0, 0.0),
                    "upper_arm.R": (-85.0, 10.0, 0.0)})
    kick = dict(aim)
    kick["upper_arm.R"] = (aim["upper_arm.R"][0] - 12.0,) + aim["upper_arm.R"][1:]
    kick.update({"forearm.R": (-12.0, 0.0, 0.0), "chest": (5.0, -8.0, 0.0)})
    if two_handed:
        kick["upper_arm.L"] = (-80.0, -35.0, 0.0)
    n = kit.seconds(0.5)
    p.act("shoot", {0: (aim, None), 2: (kick, (0.0, 0.0, -0.02)), 6: (aim, None), n: (aim, None)})


def common_actions(rig):
    p = Poser(rig)
    for make in (idle, walk, run, hit, fall, sit, carried, lie):
        make(p)
    return p


def civilian_actions(rig):
    wave(common_actions(rig))


def enemy_actions(rig, two_handed=True):
    shoot(common_actions(rig), two_handed)


# --- the hostile mech ----------------------------------------------------------------------------

MECH_BONES = [
    ("root", (0.0, 0.0, 0.0), (0.0, 0.3, 0.0), None),
    ("hips", (0.0, 1.0, 0.0), (0.0, 1.15, 0.0), "root"),
    ("spine", (0.0, 1.15, 0.0), (0.0, 1.35, 0.0), "hips"),
    ("chest", (0.0, 1.35, 0.0), (0.0, 1.8, 0.0), "spine"),
    ("neck", (0.0, 1.8, 0.05), (0.0, 1.93, 0.1), "chest"),
    ("head", (0.0, 1.93, 0.1), (0.0, 2.2, 0.1), "neck"),
    ("upper_arm.L", (0.62, 1.68, 0.0), (0.7, 1.28, 0.0), "chest"),
    ("forearm.L", (0.7, 1.28, 0.0), (0.72, 0.9, 0.05), "upper_arm.L"),
    ("hand.L", (0.72, 0.9, 0.05), (0.72, 0.72, 0.07), "forearm.L"),
    ("upper_arm.R", (-0.62, 1.68, 0.0), (-0.7, 1.28, 0.0), "chest"),
    ("forearm.R", (-0.7, 1.28, 0.0), (-0.72, 0.9, 0.05), "upper_arm.R"),
    ("hand.R", (-0.72, 0.9, 0.05), (-0.72, 0.72, 0.07), "forearm.R"),
    ("thigh.L", (0.3, 0.98, 0.0), (0.34, 0.55, 0.04), "hips"),
    ("shin.L", (0.34, 0.55, 0.04), (0.34, 0.16, -0.03), "thigh.L"),
    ("foot.L", (0.34, 0.16, -0.03), (0.34, 0.05, 0.25), "shin.L"),
    ("thigh.R", (-0.3, 0.98, 0.0), (-0.34, 0.55, 0.04), "hips"),
    ("shin.R", (-0.34, 0.55, 0.04), (-0.34, 0.16, -0.03), "thigh.R"),
    ("foot.R", (-0.34, 0.16, -0.03), (-0.34, 0.05, 0.25), "shin.R"),
]


def mech_materials():
    return {"body": kit.material("armour slot0", (0.55, 0.12, 0.1), roughness=0.45,
                                 metallic=0.3),
            "panel": kit.material("armour slot0 shade0.65", (0.55, 0.12, 0.1), roughness=0.5,
                                  metallic=0.3),
            "frame": kit.material("frame", (0.14, 0.14, 0.16), roughness=0.45, metallic=0.7),
            "joint": kit.material("joint", (0.35, 0.36, 0.38), roughness=0.3, metallic=0.9),
            "eyes": kit.material("eyes", (0.9, 0.05, 0.03), roughness=0.3,
                                 emission=(1.0, 0.08, 0.04), strength=5.0),
            "vent": kit.material("vent", (0.9, 0.3, 0.05), roughness=0.5,
                                 emission=(1.0, 0.35, 0.05), strength=2.5)}


def mech_torso(m):
    body, panel, frame, joint = m["body"], m["panel"], m["frame"], m["joint"]
    hips = [kit.box("pelvis", (0.62, 0.28, 0.46), at=(0.0, 1.02, 0.0), mat=frame, bevel=0.04),
            kit.box("belt", (0.7, 0.1, 0.52), at=(0.0, 1.14, 0.0), mat=panel, bevel=0.03),
            kit.box("codpiece", (0.26, 0.22, 0.08), at=(0.0, 0.98, 0.25), mat=body, bevel=0.03,
                    taper=(1.3, 1.0))]
    spine = [kit.cylinder("waist", 0.22, 0.24, at=(0.0, 1.27, 0.0), mat=joint, vertices=14)]
    chest = [kit.box("chest", (1.0, 0.5, 0.66), at=(0.0, 1.58, 0.0), mat=body, bevel=0.06,
                     segments=2, taper=(1.0, 0.95)),
             kit.box("chest_low", (0.8, 0.2, 0.56), at=(0.0, 1.36, 0.02), mat=panel,
                     bevel=0.04, taper=(1.25, 1.15)),
             kit.box("chest_plate", (0.6, 0.34, 0.08), at=(0.0, 1.58, 0.34), mat=panel,
                     bevel=0.03, taper=(1.15, 1.0)),
             kit.box("vent", (0.34, 0.05, 0.02), at=(0.0, 1.46, 0.38), mat=m["vent"],
                     bevel=0.0),
             kit.box("backpack", (0.7, 0.5, 0.22), at=(0.0, 1.62, -0.4), mat=frame, bevel=0.04),
             kit.cylinder("exhaust", 0.07, 0.24, at=(0.22, 1.92, -0.42), mat=joint, vertices=10),
             kit.box("collar", (0.5, 0.12, 0.4), at=(0.0, 1.84, -0.02), mat=frame, bevel=0.03)]
    kit.mirror_x(chest[5])
    for x in (1.0,):
        chest.append(kit.mirror_x(kit.box("pauldron", (0.36, 0.22, 0.5), at=(0.62 * x, 1.78, 0.0),
                                          mat=body, bevel=0.06, segments=2,
                                          rot=(0.0, 0.0, -12.0), taper=(0.8, 0.9))))
    return hips, spine, chest


def mech_head(m):
    # Sits forward of the shoulders, low and mean; the eyes are a pair of slits in a dark visor.
    return [kit.box("helm", (0.38, 0.24, 0.38), at=(0.0, 2.03, 0.14), mat=m["body"], bevel=0.05,
                    taper=(0.85, 0.85)),
            kit.box("face", (0.3, 0.11, 0.06), at=(0.0, 2.01, 0.33), mat=m["frame"],
                    bevel=0.015),
            kit.mirror_x(kit.box("eye", (0.1, 0.04, 0.02), at=(0.07, 2.02, 0.365),
                                 mat=m["eyes"], bevel=0.006, segments=1, rot=(0.0, 0.0, -10.0))),
            kit.box("crest", (0.06, 0.06, 0.3), at=(0.0, 2.17, 0.1), mat=m["panel"],
                    bevel=0.02)]


def mech_arm(side, m):
    s = 1.0 if side == "L" else -1.0
    body, panel, frame, joint = m["body"], m["panel"], m["frame"], m["joint"]
    upper = [kit.sphere("shoulder." + side, 0.15, at=(0.62 * s, 1.66, 0.0), mat=joint, rings=6,
                        segments_round=12),
             kit.box("bicep." + side, (0.24, 0.36, 0.26), at=(0.67 * s, 1.44, 0.0), mat=frame,
                     bevel=0.04),
             kit.cylinder("elbow." + side, 0.1, 0.24, at=(0.7 * s, 1.28, 0.0), mat=joint,
                          axis="x", vertices=12)]
    fore, hand = [], []
    if side == "L":
        fore = [kit.box("forearm.L", (0.3, 0.38, 0.34), at=(0.71, 1.08, 0.02), mat=body,
                        bevel=0.05, taper=(1.1, 1.1))]
        hand = [kit.box("fist.L", (0.2, 0.18, 0.2), at=(0.72, 0.84, 0.06), mat=frame,
                        bevel=0.04),
                kit.box("knuckles.L", (0.21, 0.06, 0.08), at=(0.72, 0.8, 0.15), mat=joint,
                        bevel=0.02)]
    else:
        # The right forearm is a heavy cannon; its muzzle hangs down at rest and comes up
        # level when the mech shoots.
        fore = [kit.box("cannon_housing", (0.34, 0.42, 0.38), at=(-0.71, 1.08, 0.02), mat=body,
                        bevel=0.05),
                kit.box("cannon_mag", (0.12, 0.22, 0.22), at=(-0.9, 1.1, 0.0), mat=panel,
                        bevel=0.03)]
        hand = [kit.cylinder("cannon", 0.1, 0.36, at=(-0.72, 0.76, 0.06), mat=frame,
                             vertices=12),
                kit.cylinder("muzzle", 0.07, 0.08, at=(-0.72, 0.56, 0.06), mat=joint,
                             vertices=12),
                kit.cylinder("bore", 0.045, 0.02, at=(-0.72, 0.515, 0.06), mat=m["vent"],
                             vertices=10, bevel=0.0)]
    return upper, fore, hand


def mech_leg(side, m):
    s = 1.0 if side == "L" else -1.0
    body, panel, frame, joint = m["body"], m["panel"], m["frame"], m["joint"]
    thigh = [kit.cylinder("hip." + side, 0.13, 0.2, at=(0.3 * s, 0.98, 0.0), mat=joint,
                          axis="x", vertices=12),
             kit.box("thigh." + side, (0.3, 0.42, 0.36), at=(0.33 * s, 0.76, 0.02), mat=body,
                     bevel=0.05, taper=(1.1, 1.05))]
    shin = [kit.sphere("knee." + side, 0.13, at=(0.34 * s, 0.55, 0.06), mat=joint, rings=6,
                       segments_round=12),
            kit.box("shin." + side, (0.34, 0.42, 0.4), at=(0.34 * s, 0.33, 0.0), mat=frame,
                    bevel=0.05, taper=(1.15, 1.1)),
            kit.box("greave." + side, (0.28, 0.36, 0.08), at=(0.34 * s, 0.38, 0.22), mat=body,
                    bevel=0.03, taper=(1.1, 1.0))]
    foot = [kit.box("foot." + side, (0.36, 0.14, 0.58), at=(0.34 * s, 0.07, 0.08), mat=frame,
                    bevel=0.04, taper=(0.9, 0.85)),
            kit.box("toe." + side, (0.32, 0.08, 0.12), at=(0.34 * s, 0.1, 0.36), mat=panel,
                    bevel=0.03)]
    return thigh, shin, foot


def robot_enemy():
    rig = kit.armature("rig", MECH_BONES)
    m = mech_materials()
    hips, spine, chest = mech_torso(m)
    plates = {"hips": hips, "spine": spine, "chest": chest, "head": mech_head(m),
              "neck": [kit.cylinder("neck", 0.1, 0.16, at=(0.0, 1.88, 0.08), mat=m["joint"],
                                    vertices=10)]}
    for side in ("L", "R"):
        upper, fore, hand = mech_arm(side, m)
        plates["upper_arm." + side], plates["forearm." + side] = upper, fore
        plates["hand." + side] = hand
        thigh, shin, foot = mech_leg(side, m)
        plates["thigh." + side], plates["shin." + side] = thigh, shin
        plates["foot." + side] = foot
    for parts in plates.values():
        for part in parts:
            bake(part)
    kit.bind_rigid(rig, "mech", plates)
    mech_actions(rig)


MECH_STAND = {"thigh.L": (-8.0, 0.0, 2.0), "thigh.R": (-8.0, 0.0, -2.0),
              "shin.L": (14.0, 0.0, 0.0), "shin.R": (14.0, 0.0, 0.0),
              "foot.L": (-6.0, 0.0, 0.0), "foot.R": (-6.0, 0.0, 0.0),
              "upper_arm.L": (-5.0, 0.0, -4.0), "upper_arm.R": (-5.0, 0.0, 4.0),
              "forearm.L": (-20.0, 0.0, 0.0), "forearm.R": (-25.0, 0.0, 0.0)}
MECH_CROUCH = (0.0, -0.04, 0.0)


def mech_actions(rig):
    p = Poser(rig)
    hum = dict(MECH_STAND)
    hum.update({"chest": (-2.0, 0.0, 0.0), "head": (0.0, 12.0, 0.0)})
    scan = dict(MECH_STAND)
    scan["head"] = (0.0, -12.0, 0.0)
    n = kit.seconds(3.0)
    p.act("idle", {0: (MECH_STAND, MECH_CROUCH), n // 4: (hum, (0.0, -0.03, 0.0)),
                   n // 2: (scan, MECH_CROUCH), 3 * n // 4: (hum, (0.0, -0.03, 0.0)),
                   n: (MECH_STAND, MECH_CROUCH)})

    def mech_stride(fwd, back, knee, knee_pass, arm, lean):
        contact, passing = stride(fwd, back, knee, knee_pass, arm, 25.0, lean, 0.0)
        for pose in (contact, passing):
            pose["chest"] = (0.0, pose.get("chest", (0, 0, 0))[1] * 0.5, 0.0)
        return contact, passing
    # Heavy steps: 1.6 m a walk cycle (1.2 s), 3.2 m a run cycle (0.75 s).
    cycle(p, "walk", kit.seconds(1.2), mech_stride(22.0, 16.0, 24.0, 45.0, 12.0, 3.0),
          -0.07, -0.02)
    cycle(p, "run", 20, mech_stride(35.0, 25.0, 45.0, 80.0, 25.0, 10.0), -0.1, 0.02)

    aim = dict(MECH_STAND)
    aim.update({"upper_arm.R": (-80.0, -6.0, 0.0), "forearm.R": (-10.0, 0.0, 0.0),
                "chest": (0.0, -15.0, 0.0), "head": (0.0, 15.0, 0.0),
                "thigh.L": (-20.0, 0.0, 4.0), "shin.L": (20.0, 0.0, 0.0),
                "thigh.R": (5.0, 0.0, -4.0), "shin.R": (12.0, 0.0, 0.0)})
    kick = dict(aim)
    kick.update({"upper_arm.R": (-92.0, -6.0, 0.0), "chest": (6.0, -15.0, 0.0)})
    p.act("shoot", {0: (aim, MECH_CROUCH), 2: (kick, (0.0, -0.04, -0.05)), 7: (aim, MECH_CROUCH),
                    kit.seconds(0.5): (aim, MECH_CROUCH)})

    jolt = dict(MECH_STAND)
    jolt.update({"chest": (14.0, 10.0, 0.0), "head": (15.0, -10.0, 0.0),
                 "upper_arm.L": (-25.0, 0.0, 20.0), "upper_arm.R": (-20.0, 0.0, -20.0)})
    p.act("hit", {0: (MECH_STAND, MECH_CROUCH), 3: (jolt, (0.0, -0.06, -0.08)),
                  kit.seconds(0.6): (MECH_STAND, MECH_CROUCH)})

    # Knocked over onto its back, like the people (the gun arm flung out).
    tip = dict(MECH_STAND)
    tip.update({"root": (-30.0, 0.0, 0.0), "thigh.L": (-35.0, 0.0, 0.0), "shin.L": (50.0, 0.0, 0.0),
                "chest": (10.0, 0.0, 0.0), "upper_arm.L": (-30.0, 0.0, 30.0),
                "upper_arm.R": (-30.0, 0.0, -30.0)})
    down = {"root": (-90.0, 0.0, 0.0), "thigh.L": (-25.0, 0.0, 8.0), "shin.L": (40.0, 0.0, 0.0),
            "thigh.R": (-5.0, 0.0, -8.0), "head": (-15.0, 0.0, 0.0),
            "upper_arm.L": (0.0, 0.0, 60.0), "upper_arm.R": (0.0, 0.0, -70.0),
            "foot.L": (-50.0, 0.0, 0.0), "foot.R": (-60.0, 0.0, 0.0)}
    p.act("fall", {0: (MECH_STAND, MECH_CROUCH), 8: (tip, (0.0, -0.15, -0.2)),
                   16: (down, (0.0, 0.42, -0.6)), 19: (down, (0.0, 0.47, -0.6)),
                   kit.seconds(1.1): (down, (0.0, 0.42, -0.6))})
    mech_death(p)


def mech_death(p):
    """Blown apart: the head and arms fly off and tumble to the ground, the body drops to its
    knees and topples forward; everything ends still."""
    slump = dict(MECH_STAND)
    slump.update({"thigh.L": (-70.0, 0.0, 10.0), "thigh.R": (-70.0, 0.0, -10.0),
                  "shin.L": (120.0, 0.0, 0.0), "shin.R": (120.0, 0.0, 0.0),
                  "foot.L": (40.0, 0.0, 0.0), "foot.R": (40.0, 0.0, 0.0),
                  "spine": (-20.0, 0.0, 0.0), "chest": (-15.0, 0.0, 0.0)})
    flying = dict(slump)
    flying.update({"head": (-150.0, 40.0, 30.0), "upper_arm.L": (-40.0, 30.0, 110.0),
                   "upper_arm.R": (-60.0, -20.0, -120.0)})
    down = dict(slump)
    down.update({"root": (30.0, 0.0, 0.0), "spine": (-35.0, 0.0, 0.0),
                 "chest": (-25.0, 0.0, 0.0), "head": (-260.0, 60.0, 80.0),
                 "upper_arm.L": (-90.0, 40.0, 90.0), "upper_arm.R": (-80.0, -30.0, -90.0),
                 "forearm.L": (-30.0, 0.0, 0.0)})
    end = kit.seconds(1.6)
    act = p.act("death", {
        0: (MECH_STAND, MECH_CROUCH, {}),
        4: (flying, (0.0, -0.1, 0.0), {"head": (0.3, 0.6, 0.2), "upper_arm.L": (0.3, 0.3, 0.1),
                                       "upper_arm.R": (-0.3, 0.3, 0.2)}),
        12: (slump, (0.0, -0.45, 0.0), {"head": (0.7, 0.4, 0.7), "upper_arm.L": (0.6, -0.2, 0.3),
                                        "upper_arm.R": (-0.7, -0.2, 0.6)}),
        20: (down, (0.0, -0.5, 0.1), {"head": (0.9, -1.7, 1.0), "upper_arm.L": (0.8, -1.2, 0.2),
                                      "upper_arm.R": (-0.9, -1.1, 0.5)}),
        end: (down, (0.0, -0.5, 0.1), {"head": (0.9, -1.7, 1.0), "upper_arm.L": (0.8, -1.2, 0.2),
                                       "upper_arm.R": (-0.9, -1.1, 0.5)})})
    # The thrown pieces and the wreck come to rest on the ground, wherever the keys left them.
    pieces = ["head", "upper_arm.L", "upper_arm.R"]
    settle(p.rig, act, "death", (20, end), ["root"], pieces)
    settle(p.rig, act, "death", (20, end), pieces)


def settle(rig, act, name, frames, bones, apart=()):
    """Shifts each bone's location keys at `frames` so the lowest point of the parts it carries
    (itself and its children, but not the pieces `apart` from it) touches the ground."""
    mesh = next(o for o in bpy.data.objects if o.type == "MESH" and o.parent == rig)
    groups = {g.index: g.name for g in mesh.vertex_groups}
    owner = {}
    for bone in rig.data.bones:
        chain = [bone] + list(bone.parent_recursive)
        owner[bone.name] = next((b.name for b in chain if b.name in bones or b.name in apart),
                                None)
    kit.show_action(name, name, frames[0])
    deformed = mesh.evaluated_get(bpy.context.evaluated_depsgraph_get()).to_mesh()
    low = {b: math.inf for b in bones}
    for v, dv in zip(mesh.data.vertices, deformed.vertices):
        bone = owner[groups[max(v.groups, key=lambda g: g.weight).group]]
        if bone in low:
            low[bone] = min(low[bone], dv.co.z)
    for bone in bones:
        pb = rig.pose.bones[bone]
        frame = (pb.matrix @ pb.matrix_basis.inverted()).to_3x3()
        lift = frame.inverted() @ Vector((0.0, 0.0, -low[bone]))
        for fc in act.fcurves:
            if fc.data_path == f'pose.bones["{bone}"].location':
                for kp in fc.keyframe_points:
                    if int(round(kp.co[0])) in frames:
                        kp.co[1] += lift[fc.array_index]
                        kp.handle_left[1] += lift[fc.array_index]
                        kp.handle_right[1] += lift[fc.array_index]
                fc.update()


# --- building and looking ------------------------------------------------------------------------

MODELS = {"person": person, "firefighter": firefighter, "criminal": criminal,
          "gangster": gangster, "robber": robber, "robot_enemy": robot_enemy}

PEOPLE_SHOTS = [("walk", 6), ("run", 4), ("fall", 26), ("sit", 0), ("carried", 0), ("lie", 30),
                ("hit", 4), ("idle", 18)]


def shots(name):
    if name == "robot_enemy":
        return [("walk", 7), ("run", 5), ("shoot", 2), ("fall", 26), ("death", 10),
                ("death", 38), ("hit", 3)]
    return PEOPLE_SHOTS + [("wave", 0) if name in ("person", "firefighter") else ("shoot", 2)]



def pictures(name, folder):
    """At rest from the front, the side and the chase camera's distance; each action's shots
    close by from the front and the side; a stride from behind."""
    kit.show_action(name)
    kit.preview(os.path.join(folder, name + ".png"))
    kit.preview(os.path.join(folder, name + "-side.png"), yaw=90.0, pitch=5.0)
    kit.preview(os.path.join(folder, name + "-far.png"), pitch=12.0, distance=8.0,
                target=(0.0, 0.9, 0.0))
    near, middle = (6.0, 1.0) if name == "robot_enemy" else (4.2, 0.8)
    for act, frame in shots(name):
        kit.show_action(name, act, frame)
        kit.preview(os.path.join(folder, f"{name}-{act}-{frame}.png"), distance=near,
                    target=(0.0, middle, 0.0))
        kit.preview(os.path.join(folder, f"{name}-{act}-{frame}-side.png"), yaw=90.0,
                    pitch=5.0, distance=near, target=(0.0, middle, 0.0))
    kit.show_action(name, "walk", 6)
    kit.preview(os.path.join(folder, name + "-walk-far.png"), yaw=160.0, pitch=15.0,
                distance=8.0, target=(0.0, 0.9, 0.0))


kit.build(MODELS, pictures)
