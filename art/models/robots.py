"""The four playable robots. Each is ONE rig of rigid parts that makes the robot, its car and
its jet: the chest plate is the bonnet, the back plates the roof and glass, the shoulder pads
the front wings with the front wheels beneath them, the forearm shields the front doors, the
thigh panels the rear doors, the shin guards the rear quarters with the rear wheels at the
calves, and the feet the tail-light corners. Every part has its own bone, a child of the
skeleton bone that carries it in robot form, so the car and jet poses place each part freely.

One parametric builder makes all four: Rivet the all-rounder, Kestrel (slim, long legs, a low
sports car), Bulwark (broad, thick armour, a tall heavy car) and Paragon (the flier: wings
worn on the back and extra back thrusters).

    blender -b --factory-startup -P art/models/robots.py -- OUT_DIR [robot_rivet ...]
"""

import functools
import math
import os
import sys

import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

# --- game-space transforms ------------------------------------------------------------------
# Parts are placed by 4x4 matrices in game space (+Y up, facing +Z); C turns them into
# Blender's armature space.

C = Matrix(((1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))
C_INV = C.inverted()


def rot(pitch=0.0, yaw=0.0, roll=0.0):
    """Degrees about game X (positive tips the front down / swings a hanging limb back),
    Y and Z (positive lifts the model's left, +X, side)."""
    rx = Matrix.Rotation(math.radians(pitch), 4, "X")
    ry = Matrix.Rotation(math.radians(yaw), 4, "Y")
    rz = Matrix.Rotation(math.radians(roll), 4, "Z")
    return ry @ rx @ rz


def place(at, pitch=0.0, yaw=0.0, roll=0.0, scale=1.0):
    return Matrix.Translation(Vector(at)) @ rot(pitch, yaw, roll) @ Matrix.Scale(scale, 4)


def axes(x_dir, y_hint, at):
    """A placement whose local X points along `x_dir`, Y as near `y_hint` as it can."""
    x = Vector(x_dir).normalized()
    y = Vector(y_hint)
    y = (y - x * x.dot(y)).normalized()
    z = x.cross(y)
    m = Matrix((x, y, z)).transposed().to_4x4()
    m.translation = Vector(at)
    return m


def to_blender(m):
    return C @ m @ C_INV


# --- looks ----------------------------------------------------------------------------------

def materials(colours):
    trim = tuple(0.15 + 0.6 * v for v in colours["car"])
    return {
        "body": kit.material("body slot0 tex:panel", colours["body"], roughness=0.35, metallic=0.1),
        "head": kit.material("head slot1 tex:panel", colours["head"], roughness=0.4, metallic=0.1),
        "trim": kit.material("trim slot2", trim, roughness=0.35, metallic=0.5),
        "metal": kit.material("metal tex:metal", (0.17, 0.18, 0.2), roughness=0.4, metallic=0.8),
        "tyre": kit.material("tyre tex:tyre", (0.05, 0.05, 0.06), roughness=0.9),
        "glass": kit.material("glass", (0.1, 0.16, 0.24), roughness=0.05, metallic=0.2,
                              alpha=0.6),
        "lamp": kit.material("lamp noshadow", (0.8, 0.95, 1.0), emission=(0.6, 0.95, 1.0),
                             strength=5.0),
        "glow": kit.material("glow noshadow", (0.9, 0.2, 0.08), emission=(1.0, 0.22, 0.06),
                             strength=4.5),
    }


# --- the robots' proportions -----------------------------------------------------------------
# Skeleton heights in metres (robot 2.3 m tall); `arm`/`leg` scale the robot-only limb cores,
# `cw` and `roof` shape the car the plates make (1.9 x 1.3 x 4.4 m for the all-rounder),
# `slope` tips the shoulder units down the arms (narrow shoulders), `shin_drop` lowers the shin
# guards on long legs, `head_w` is the helm's width.

ROBOTS = {
    "robot_rivet": dict(body=(0.86, 0.55, 0.16), head=(0.22, 0.23, 0.26), car=(0.0, 0.0, 1.0),
                        hip=1.10, knee=0.60, leg_x=0.26, sx=0.72, sy=1.90, elbow=1.43,
                        wrist=1.00, neck=1.95, arm=1.0, leg=1.0, cw=1.0, roof=1.30,
                        slope=0, shin_drop=0.0, head_w=0.4, wings="folded", extra=()),
    "robot_kestrel": dict(body=(0.78, 0.18, 0.62), head=(0.95, 0.93, 0.88), car=(1.0, 0.0, 1.0),
                          hip=1.32, knee=0.74, leg_x=0.22, sx=0.6, sy=1.94, elbow=1.52,
                          wrist=1.12, neck=2.0, arm=0.75, leg=0.8, cw=0.92, roof=1.16,
                          slope=58, shin_drop=0.16, head_w=0.32, wings="folded",
                          extra=("spoiler",)),
    "robot_bulwark": dict(body=(0.2, 0.6, 0.3), head=(0.85, 0.8, 0.2), car=(0.0, 1.0, 0.0),
                          hip=1.02, knee=0.55, leg_x=0.32, sx=0.84, sy=1.86, elbow=1.40,
                          wrist=0.98, neck=1.93, arm=1.35, leg=1.35, cw=1.03, roof=1.34,
                          slope=-8, shin_drop=0.0, head_w=0.44, wings="folded",
                          extra=("bullbar", "skirts", "rails")),
    "robot_paragon": dict(body=(0.55, 0.57, 0.62), head=(0.9, 0.15, 0.12), car=(0.5, 0.5, 0.5),
                          hip=1.12, knee=0.61, leg_x=0.26, sx=0.72, sy=1.90, elbow=1.44,
                          wrist=1.02, neck=1.96, arm=0.95, leg=0.95, cw=0.98, roof=1.26,
                          slope=18, shin_drop=0.04, head_w=0.38, wings="back",
                          extra=("back_thrusters",)),
}

SIDES = ((1.0, "L"), (-1.0, "R"))  # .L is the model's own left, the +X side

WHEEL_R, WHEEL_W, WHEEL_X, WHEEL_Z_FRONT, WHEEL_Z_REAR = 0.34, 0.28, 0.8, 1.38, -1.35


def skeleton(p):
    """(bone, head, tail, parent) in game space for the contract's skeleton."""
    bones = [
        ("root", (0, 0, 0), (0, 0.3, 0), None),
        ("hips", (0, p["hip"], 0), (0, p["hip"] + 0.18, 0), "root"),
        ("spine", (0, p["hip"] + 0.18, 0), (0, p["hip"] + 0.45, 0), "hips"),
        ("chest", (0, p["hip"] + 0.45, 0), (0, p["neck"], 0), "spine"),
        ("neck", (0, p["neck"], 0), (0, p["neck"] + 0.08, 0), "chest"),
        ("head", (0, p["neck"] + 0.08, 0), (0, p["neck"] + 0.34, 0), "neck"),
    ]
    for s, side in SIDES:
        sx, lx = s * p["sx"], s * p["leg_x"]
        bones += [
            (f"upper_arm.{side}", (sx, p["sy"], 0), (sx, p["elbow"], 0), "chest"),
            (f"forearm.{side}", (sx, p["elbow"], 0), (sx, p["wrist"], 0), f"upper_arm.{side}"),
            (f"hand.{side}", (sx, p["wrist"], 0), (sx, p["wrist"] - 0.18, 0), f"forearm.{side}"),
            (f"thigh.{side}", (lx, p["hip"] - 0.06, 0), (lx, p["knee"], 0), "hips"),
            (f"shin.{side}", (lx, p["knee"], 0), (lx, 0.14, 0), f"thigh.{side}"),
            (f"foot.{side}", (lx, 0.14, 0), (lx, 0.08, 0.3), f"shin.{side}"),
        ]
    return bones


# --- parts ----------------------------------------------------------------------------------

class Part:
    """A rigid piece: its mesh made in its own frame (laid out as in the car: x across, y up,
    z forward), where it sits in robot, car and jet form, and when it moves in the change."""

    def __init__(self, name, bone, robot, car, jet=None, group="torso", pieces=()):
        self.name, self.bone, self.robot, self.car = name, bone, robot, car
        self.jet = jet if jet is not None else car
        self.group, self.pieces = group, list(pieces)
        self.corners = []  # its mesh's bounding corners in its own frame (game axes)


def b(name, size, at=(0, 0, 0), mat=None, bevel=0.03, seg=1, rot_=(0, 0, 0), taper=(1, 1)):
    return kit.box(name, size, at, mat, bevel=bevel, segments=seg, rot=rot_, taper=taper)


def cyl(name, r, length, at=(0, 0, 0), mat=None, axis="x", n=14, bevel=0.015, top=None):
    return kit.cylinder(name, r, length, at, mat, axis=axis, vertices=n, bevel=bevel,
                        segments=1, radius_top=top)


def wheel_pieces(m, tag):
    return [
        cyl(f"{tag}_tyre", WHEEL_R, WHEEL_W, mat=m["tyre"], n=18, bevel=0.05),
        cyl(f"{tag}_rim", WHEEL_R * 0.6, WHEEL_W + 0.02, mat=m["trim"], n=10, bevel=0.01),
        cyl(f"{tag}_hub", WHEEL_R * 0.22, WHEEL_W + 0.05, mat=m["metal"], n=8, bevel=0.0),
    ]


def robot_parts(p, m):
    """Every part of one robot with its three placements."""
    cw, roof_y = p["cw"], p["roof"]
    half = 0.95 * cw
    chest_y = p["neck"] - 0.35  # the chest plate's top meets the chin
    parts = []

    # Torso. The pelvis block is the car's nose (grille and bumper face forward in both forms).
    parts.append(Part("nose", "hips", place((0, p["hip"] - 0.02, 0.04)),
                      place((0, 0.5, 1.98)), pieces=[
                          b("nose", (1.0 * cw, 0.42, 0.44), mat=m["body"], bevel=0.05, seg=2),
                          b("grille", (0.7 * cw, 0.2, 0.04), (0, 0.02, 0.22), m["metal"]),
                          b("bumper", (1.04 * cw, 0.1, 0.12), (0, -0.17, 0.2), m["trim"]),
                      ]))
    # The chest plate hangs front edge down in robot form and tips forward onto the bonnet.
    parts.append(Part("bonnet", "chest", place((0, p["neck"] - 0.48, 0.33), pitch=90),
                      place((0, 0.87, 1.42), pitch=4), pieces=[
                          b("bonnet", (1.1 * cw, 0.12, 0.9), mat=m["body"], bevel=0.04, seg=2),
                          b("stripe", (0.22, 0.02, 0.9), (0, 0.065, 0), m["trim"], bevel=0.0),
                          b("vent", (0.5, 0.03, 0.18), (0, 0.06, -0.3), m["metal"], bevel=0.0),
                      ]))
    # Back plates, layered: windscreen innermost, the rear glass below it, the roof over both.
    parts.append(Part("windscreen", "chest", place((0, chest_y + 0.1, -0.29), pitch=-90),
                      place((0, (0.9 + roof_y) / 2, 0.55), pitch=90 - math.degrees(
                          math.atan2(0.85, roof_y - 0.9))), pieces=[
                          b("windscreen", (1.22 * cw, 0.04, 0.9), mat=m["glass"], bevel=0.01),
                          b("pillar_l", (0.07, 0.07, 0.92), (0.62 * cw, 0, 0), m["metal"]),
                          b("pillar_r", (0.07, 0.07, 0.92), (-0.62 * cw, 0, 0), m["metal"]),
                      ]))
    parts.append(Part("roof", "chest", place((0, chest_y + 0.05, -0.4), pitch=-90),
                      place((0, roof_y, -0.3)), pieces=[
                          b("roof", (1.24 * cw, 0.08, 1.0), mat=m["body"], bevel=0.04, seg=2),
                          b("roof_stripe", (0.22, 0.02, 1.0), (0, 0.045, 0), m["trim"],
                            bevel=0.0),
                      ]))
    parts.append(Part("rear_glass", "spine", place((0, p["hip"] + 0.32, -0.33), pitch=-90),
                      place((0, (roof_y + 0.92) / 2, -1.12), pitch=-math.degrees(
                          math.atan2(roof_y - 0.92, 0.75))), pieces=[
                          b("rear_glass", (1.2 * cw, 0.04, 0.85), mat=m["glass"], bevel=0.01),
                      ]))
    parts.append(Part("trunk", "hips", place((0, p["hip"] - 0.05, -0.47), pitch=-90),
                      place((0, 0.9, -1.85)), pieces=[
                          b("deck", (1.18 * cw, 0.1, 0.72), mat=m["body"], bevel=0.04, seg=2),
                          b("tailgate", (1.18 * cw, 0.4, 0.1), (0, -0.22, -0.33), m["body"]),
                          b("plate", (0.4, 0.12, 0.03), (0, -0.24, -0.39), m["trim"], bevel=0),
                          b("brake", (0.5, 0.04, 0.03), (0, 0.03, -0.36), m["glow"], bevel=0),
                      ]))
    # The dark torso core becomes the cabin floor and dashboard; the head rides as the driver.
    core_w = 0.72 * (0.8 + 0.2 * p["arm"])
    parts.append(Part("core", "spine", place((0, p["hip"] + 0.42, -0.02)),
                      place((0, 0.45, -0.1), pitch=90), pieces=[
                          b("core", (core_w, 0.78, 0.46), mat=m["metal"], bevel=0.05, seg=2),
                          b("belt", (core_w + 0.04, 0.1, 0.5), (0, -0.3, 0), m["trim"]),
                          kit.sphere("core_light", 0.08, (0, 0.05, 0.23), m["lamp"],
                                     scale=(1, 1, 0.4), rings=6, segments_round=10),
                      ]))
    head_top = 2.3 - p["neck"] - 0.08
    parts.append(Part("helm", "head", place((0, p["neck"] + 0.08 + head_top / 2 - 0.02, 0.02)),
                      place((0, 0.86, -0.4)), pieces=[
                          b("helm", (p["head_w"], head_top - 0.04, 0.36), mat=m["head"], bevel=0.05,
                            seg=2),
                          b("visor", (p["head_w"] - 0.1, 0.07, 0.03), (0, 0.03, 0.185), m["lamp"],
                            bevel=0),
                          b("crest", (0.08, 0.1, 0.3), (0, head_top / 2 - 0.01, -0.02),
                            m["trim"], taper=(1, 0.6)),
                          b("ear_l", (0.05, 0.16, 0.14), (p["head_w"] / 2, 0.0, 0), m["metal"]),
                          b("ear_r", (0.05, 0.16, 0.14), (-p["head_w"] / 2, 0.0, 0), m["metal"]),
                          b("mouth", (0.2, 0.05, 0.03), (0, -0.09, 0.18), m["metal"], bevel=0),
                      ]))
    parts.append(Part("neck_core", "neck", place((0, p["neck"] + 0.02, 0)),
                      tucked((0, 0.55, 0.6)), pieces=[
                          cyl("neck", 0.1, 0.16, mat=m["metal"], axis="y", n=10)]))

    # The shoulder launcher sits on the right shoulder blade; under the jet's nose it fires
    # forward from the rocket muzzle.
    parts.append(Part("launcher", "chest", place((-0.4 * p["arm"] ** 0.3, chest_y + 0.42, -0.42)),
                      tucked((0, 0.52, 1.25)), jet=place((0, 0.3, 1.55)), pieces=[
                          b("launcher", (0.3, 0.24, 0.5), mat=m["metal"], bevel=0.03),
                          b("launcher_cap", (0.32, 0.06, 0.5), (0, 0.13, 0), m["trim"]),
                      ] + [cyl(f"tube{i}", 0.045, 0.04, (dx, dy, 0.25), m["glow"], axis="z",
                               n=8, bevel=0) for i, (dx, dy) in
                           enumerate(((-0.07, 0.05), (0.07, 0.05), (-0.07, -0.05),
                                      (0.07, -0.05)))]))

    # Jet parts: the tail fin is the robot's dorsal fin, laid flat in the car's boot.
    parts.append(Part("fin", "chest", place((0, p["neck"] - 0.22, -0.42)),
                      place((0, 0.8, -1.75), roll=90), jet=place((0, 0.7, -1.93)), pieces=[
                          b("fin", (0.06, 0.5, 0.55), (0, 0.25, 0), m["trim"], taper=(1, 0.5)),
                          kit.sphere("fin_light", 0.05, (0, 0.5, -0.27), m["glow"], rings=5,
                                     segments_round=8),
                      ]))
    parts += side_parts(p, m, chest_y, half)
    parts += extra_parts(p, m, chest_y)
    return parts


def tucked(at, scale=0.55):
    """A robot-only piece folded small inside the car's body."""
    return place(at, scale=scale)


def side_parts(p, m, chest_y, half):
    parts = []
    for s, side in SIDES:
        sx, lx = s * p["sx"], s * p["leg_x"]
        ua, fa, hd = f"upper_arm.{side}", f"forearm.{side}", f"hand.{side}"
        th, sh, ft = f"thigh.{side}", f"shin.{side}", f"foot.{side}"
        fz, rz, wx = WHEEL_Z_FRONT, WHEEL_Z_REAR, s * WHEEL_X * p["cw"]

        # Shoulder unit: the pauldron is the front wing with the headlight; the front wheel
        # hangs under it on the upper arm's outside, the same way round in both forms.
        shoulder = Vector((sx, p["sy"], 0))
        slope = (Matrix.Translation(shoulder) @ rot(roll=-s * p["slope"]) @
                 Matrix.Translation(-shoulder))
        wheel_robot = slope @ place((sx + s * 0.03, p["elbow"] - 0.06, -0.3))
        wheel_car = place((wx, WHEEL_R, fz))
        wing_off = Vector((-s * 0.05, 0.4, 0.07))
        parts.append(Part(f"wheel_front_{'left' if s > 0 else 'right'}", ua, wheel_robot,
                          wheel_car, jet=place((wx * 0.7, 0.3, fz), roll=90), group="arm",
                          pieces=wheel_pieces(m, f"wf{side}")))
        parts.append(Part(f"fender.{side}", ua,
                          wheel_robot @ Matrix.Translation(wing_off),
                          wheel_car @ Matrix.Translation(wing_off), group="arm", pieces=[
                              b(f"fender{side}", (0.44, 0.12, 1.04), (0, 0.16, 0), m["body"],
                                bevel=0.04, seg=2),
                              b(f"skirt{side}", (0.08, 0.2, 1.0), (s * 0.19, 0.02, 0),
                                m["body"]),
                              b(f"arch{side}", (0.36, 0.06, 0.8), (0, 0.08, -0.02), m["metal"],
                                bevel=0),
                              b(f"lightbox{side}", (0.42, 0.3, 0.26), (0, -0.03, 0.45),
                                m["body"], bevel=0.03),
                              b(f"headlight{side}", (0.28, 0.1, 0.03), (0, 0.02, 0.585),
                                m["lamp"], bevel=0),
                              b(f"arm_stripe{side}", (0.04, 0.04, 1.0), (s * 0.235, 0.06, 0),
                                m["trim"], bevel=0),
                          ]))
        # Side glass rides on the back of the upper arm.
        # Side glass stands inside the chest, between the chest plate and the back plates.
        parts.append(Part(f"side_glass.{side}", "chest",
                          place((s * 0.2, chest_y, 0.0), pitch=90),
                          place((s * 0.63 * p["cw"], (p["roof"] + 0.92) / 2, -0.25),
                                roll=-s * 12), pieces=[
                              b(f"sideglass{side}", (0.04, p["roof"] - 0.96, 0.9),
                                mat=m["glass"], bevel=0.01),
                          ]))
        # Forearm shield = front door (top edge forward in robot form).
        parts.append(Part(f"door.{side}", fa,
                          place((sx + s * 0.14, p["elbow"] - 0.3, 0.0), pitch=90),
                          place((s * 0.9 * p["cw"], 0.62, 0.52)), group="arm", pieces=[
                              b(f"door{side}", (0.1, 0.5, 0.86), mat=m["body"], bevel=0.03,
                                seg=2),
                              b(f"sill{side}", (0.12, 0.08, 0.86), (0, -0.25, 0), m["trim"]),
                              b(f"handle{side}", (0.03, 0.04, 0.12), (s * 0.055, 0.12, -0.25),
                                m["metal"], bevel=0),
                          ]))
        parts.append(Part(f"arm_core.{side}", ua, place((sx, p["sy"] - 0.2, 0)),
                          tucked((s * 0.3, 0.55, 1.35)), group="arm", pieces=[
                              kit.sphere(f"shoulder{side}", 0.16 * p["arm"] ** 0.5, (0, 0.2, 0),
                                         m["metal"], rings=6, segments_round=10),
                              b(f"biceps{side}", (0.22 * p["arm"], 0.42, 0.24 * p["arm"]),
                                (0, -0.02, 0), m["metal"]),
                          ]))
        parts.append(Part(f"forearm_core.{side}", fa, place((sx, p["elbow"] - 0.2, 0)),
                          tucked((s * 0.3, 0.55, 0.95)), group="arm", pieces=[
                              cyl(f"elbow{side}", 0.11 * p["arm"] ** 0.5, 0.24, (0, 0.2, 0),
                                  m["metal"], n=10),
                              b(f"forearm{side}", (0.24 * p["arm"], 0.4, 0.28 * p["arm"]),
                                mat=m["head"], bevel=0.03),
                          ]))
        parts.append(Part(f"fist.{side}", hd, place((sx, p["wrist"] - 0.1, 0.02)),
                          tucked((s * 0.3, 0.5, 1.7)), group="arm", pieces=[
                              b(f"fist{side}", (0.17 * p["arm"] ** 0.5, 0.2, 0.2), mat=m["metal"],
                                bevel=0.04),
                              b(f"knuckle{side}", (0.18, 0.05, 0.06), (0, -0.04, 0.1),
                                m["trim"], bevel=0),
                          ]))

        # Legs. Thigh panel = rear door; shin guard = rear quarter with the rear wheel at the
        # calf; the foot = the tail-light corner, its thruster nozzle inside.
        parts.append(Part(f"rear_door.{side}", th,
                          place((lx + s * 0.18, p["hip"] - 0.3, 0.0), pitch=90),
                          place((s * 0.9 * p["cw"], 0.62, -0.34)), group="leg", pieces=[
                              b(f"rdoor{side}", (0.1, 0.5, 0.8), mat=m["body"], bevel=0.03,
                                seg=2),
                              b(f"rsill{side}", (0.12, 0.08, 0.8), (0, -0.25, 0), m["trim"]),
                          ]))
        quarter_robot = place((lx, p["knee"] - 0.02 - p["shin_drop"], 0.12), pitch=90)
        quarter_car = place((s * 0.76 * p["cw"], 0.74, rz - 0.05))
        parts.append(Part(f"quarter.{side}", sh, quarter_robot, quarter_car, group="leg",
                          pieces=[
                              b(f"quarter{side}", (0.42, 0.14, 1.0), (0, 0.14, 0), m["body"],
                                bevel=0.04, seg=2),
                              b(f"qskirt{side}", (0.08, 0.22, 0.96), (s * 0.19, 0.0, 0),
                                m["body"]),
                              b(f"qarch{side}", (0.34, 0.06, 0.78), (0, 0.06, 0.02), m["metal"],
                                bevel=0),
                              b(f"knee{side}", (0.3, 0.06, 0.26), (0, 0.22, 0.38), m["trim"],
                                bevel=0.02),
                          ]))
        rear_wheel_off = quarter_car.inverted() @ place((wx, WHEEL_R, rz))
        parts.append(Part(f"wheel_rear_{'left' if s > 0 else 'right'}", sh,
                          quarter_robot @ rear_wheel_off, place((wx, WHEEL_R, rz)),
                          jet=place((wx * 0.7, 0.3, rz), roll=90), group="leg",
                          pieces=wheel_pieces(m, f"wr{side}")))
        parts.append(Part(f"tail.{side}", ft, place((lx, 0.17, 0.1), yaw=-s * 90),
                          place((s * 0.6 * p["cw"], 0.55, -2.02)), group="leg", pieces=[
                              b(f"tail{side}", (0.6, 0.26, 0.36), mat=m["body"], bevel=0.04,
                                seg=2),
                              b(f"sole{side}", (0.62, 0.06, 0.38), (0, -0.14, 0), m["metal"]),
                              b(f"taillight{side}", (0.34, 0.09, 0.03), (s * 0.05, 0.05, -0.19),
                                m["glow"], bevel=0),
                          ]))
        parts.append(Part(f"thruster.{side}", ft, place((s * 0.22, 0.2, -0.06), pitch=-90),
                          place((s * 0.45, 0.55, -2.0)), jet=place((s * 0.45, 0.62, -2.25)),
                          group="leg", pieces=[
                              cyl(f"nozzle{side}", 0.12, 0.3, mat=m["metal"], axis="z", n=12,
                                  top=0.09),
                              cyl(f"flame{side}", 0.08, 0.02, (0, 0, -0.15), m["glow"],
                                  axis="z", n=10, bevel=0),
                          ]))
        parts.append(Part(f"thigh_core.{side}", th, place((lx, p["hip"] - 0.3, 0)),
                          tucked((s * 0.3, 0.55, -1.5)), group="leg", pieces=[
                              kit.sphere(f"hipball{side}", 0.14 * p["leg"] ** 0.5,
                                         (0, 0.22, 0), m["metal"], rings=6, segments_round=10),
                              b(f"thigh{side}", (0.26 * p["leg"], 0.42, 0.28 * p["leg"]),
                                mat=m["metal"]),
                          ]))
        parts.append(Part(f"shin_core.{side}", sh, place((lx, p["knee"] - 0.22, -0.02)),
                          tucked((s * 0.3, 0.5, -1.95)), group="leg", pieces=[
                              cyl(f"kneejoint{side}", 0.12 * p["leg"] ** 0.5, 0.26,
                                  (0, 0.22, 0), m["metal"], n=10),
                              b(f"shin{side}", (0.24 * p["leg"], 0.42, 0.24 * p["leg"]),
                                mat=m["head"], bevel=0.03),
                          ]))

        # Wings: in the car folded flat under the floor, out of the sills for the jet; worn on
        # the back in robot form (tucked behind the roof, or spread in a V for the flier).
        if p["wings"] == "back":
            wing_robot = axes(Vector((0.85 * s, 0.5, -0.2)) * s, (0, 0, -1),
                              (s * 0.22, chest_y + 0.2, -0.48))
        else:
            wing_robot = axes((0, -s, 0), (0, 0, -1), (s * 0.42, p["neck"] - 0.05,
                                                         -0.36 - 0.012 * (s + 1)))
        wing_car = axes((0, 0, -s), (0, 1, 0), (s * 0.4, 0.27 + 0.035 * s, 0.55))
        span = 1.35
        sweep = math.asin(0.4 / span)  # root 0.4 m ahead of the tip
        root_jet = (s * (2.2 - span * math.cos(sweep)), 0.6, -0.15 + 0.4)
        wing_jet = place(root_jet, yaw=s * math.degrees(sweep))
        tip = b(f"wingtip{side}", (0.08, 0.08, 0.16), (s * span, 0.02, 0),
                m["glow"] if s < 0 else m["lamp"], bevel=0.01)
        parts.append(Part(f"wing.{side}", "chest", wing_robot, wing_car, jet=wing_jet,
                          pieces=[
                              b(f"wing{side}", (span, 0.07, 1.0), (s * span / 2, 0, 0.05),
                                m["trim"], bevel=0.02, taper=(1, 1)),
                              b(f"wingroot{side}", (0.5, 0.1, 1.05), (s * 0.25, 0.01, 0.05),
                                m["body"], bevel=0.02),
                              tip,
                          ]))
        flap_rel = place((s * 0.85, 0.0, -0.5))  # hinged at the wing's trailing edge
        parts.append(Part(f"flap.{side}", "chest", wing_robot @ flap_rel, wing_car @ flap_rel,
                          jet=wing_jet @ flap_rel, pieces=[
                              b(f"flap{side}", (0.9, 0.05, 0.24), (0, 0, -0.12), m["body"],
                                bevel=0.01),
                          ]))
    return parts


def extra_parts(p, m, chest_y):
    parts = []
    if "bullbar" in p["extra"]:
        # Heavy: a belly guard that becomes the car's bull bar.
        parts.append(Part("bullbar", "spine", place((0, p["hip"] + 0.2, 0.3)),
                          place((0, 0.5, 2.28)), pieces=[
                              b("bullbar", (1.1, 0.1, 0.1), (0, 0.12, 0), m["metal"]),
                              b("bullbar_low", (1.1, 0.1, 0.1), (0, -0.12, 0), m["metal"]),
                              b("bullbar_l", (0.1, 0.34, 0.12), (0.4, 0, 0), m["trim"]),
                              b("bullbar_r", (0.1, 0.34, 0.12), (-0.4, 0, 0), m["trim"]),
                          ]))
    if "skirts" in p["extra"]:
        for s, side in SIDES:
            # Thick thigh armour = the running boards.
            parts.append(Part(f"skirt.{side}", f"thigh.{side}",
                              place((s * (p["leg_x"] + 0.06), p["knee"] + 0.22, 0.2), pitch=90),
                              place((s * 0.97, 0.3, 0.1)), group="leg", pieces=[
                                  b(f"board{side}", (0.16, 0.12, 0.6), mat=m["trim"],
                                    bevel=0.03),
                                  b(f"boardplate{side}", (0.22, 0.2, 0.5), (0, 0.1, 0.05),
                                    m["body"], bevel=0.04),
                              ]))
    if "rails" in p["extra"]:
        for s, side in SIDES:
            # Heavy: thick shoulder armour that becomes the roof rails.
            parts.append(Part(f"rail.{side}", f"upper_arm.{side}",
                              place((s * (p["sx"] + 0.02), p["sy"] + 0.12, 0.02)),
                              place((s * 0.5, p["roof"] + 0.08, -0.3)), group="arm", pieces=[
                                  b(f"rail{side}", (0.36, 0.14, 0.9), mat=m["trim"], bevel=0.04,
                                    seg=2),
                                  b(f"railcap{side}", (0.3, 0.06, 0.7), (0, 0.09, 0),
                                    m["metal"]),
                              ]))
    if "spoiler" in p["extra"]:
        # Fast: the heel-spur on the back becomes a rear spoiler.
        parts.append(Part("spoiler", "spine", place((0, p["hip"] + 0.2, -0.5), pitch=-70),
                          place((0, 1.06, -2.02)), pieces=[
                              b("spoiler", (1.3, 0.05, 0.3), mat=m["trim"], bevel=0.02),
                              b("spoiler_l", (0.05, 0.16, 0.12), (0.5, -0.1, 0), m["metal"]),
                              b("spoiler_r", (0.05, 0.16, 0.12), (-0.5, -0.1, 0), m["metal"]),
                          ]))
    if "back_thrusters" in p["extra"]:
        for s, side in SIDES:
            # The flier's back jets fire downwards in robot form and backwards in the jet.
            parts.append(Part(f"back_jet.{side}", "chest",
                              place((s * 0.2, chest_y - 0.05, -0.5), pitch=-90),
                              place((s * 0.25, 0.7, -1.65)),
                              jet=place((s * 0.22, 0.8, -2.15)), pieces=[
                                  cyl(f"bjet{side}", 0.11, 0.36, mat=m["metal"], axis="z",
                                      n=12, top=0.08),
                                  cyl(f"bflame{side}", 0.075, 0.02, (0, 0, -0.18), m["glow"],
                                      axis="z", n=10, bevel=0),
                              ]))
    return parts


# --- the rig --------------------------------------------------------------------------------

class Rig:
    """The armature with rest matrices (Blender armature space) and the parts per bone."""

    def __init__(self, name, p, parts):
        self.p, self.parts = p, parts
        self.skel = skeleton(p)
        bones = list(self.skel)
        for part in parts:
            at = part.robot.translation
            bones.append((part.name, tuple(at), (at.x, at.y + 0.2, at.z), part.bone))
        self.obj = kit.armature(name, bones)
        self.order = [bone[0] for bone in bones]
        self.parent = {bone[0]: bone[3] for bone in bones}
        self.rest = {bn.name: bn.matrix_local.copy() for bn in self.obj.data.bones}
        self.heads = {bone[0]: Vector(bone[1]) for bone in self.skel}
        self.part = {part.name: part for part in parts}

    def fk(self, pose):
        """Armature-space matrices for every bone from a pose: {skeleton bone: (pitch, yaw,
        roll) degrees about game axes at its joint}, "lift": game offset of the hips, "parts":
        {part: game placement overriding where it sits}, "offsets": {part: local game
        placement relative to its carrier}."""
        world, game = {}, {}
        for name in self.order:
            parent = self.parent[name]
            if name in self.heads:
                rel = self.heads[name] - (self.heads[parent] if parent else Vector())
                if name == "hips":
                    rel = rel + Vector(pose.get("lift", (0, 0, 0)))
                g = Matrix.Translation(rel) @ rot(*pose.get(name, (0, 0, 0)))
                if name == "root" and "root" in pose.get("pivot", {}):
                    g = pose["pivot"]["root"]
                game[name] = (game[parent] @ g) if parent else g
                world[name] = to_blender(game[name]) @ self.rest[name].to_3x3().to_4x4()
                continue
            part = self.part[name]
            target = pose.get("parts", {}).get(name)
            if target is not None:
                root = game["root"] if pose.get("parts_follow_root") else Matrix()
                world[name] = to_blender(root @ target @ part.robot.inverted()) @ self.rest[name]
            else:
                carried = world[parent] @ self.rest[parent].inverted() @ self.rest[name]
                off = pose.get("offsets", {}).get(name)
                if off is not None:
                    pivot = part.robot.translation
                    local = (Matrix.Translation(pivot) @ off @ Matrix.Translation(-pivot))
                    carried = world[parent] @ self.rest[parent].inverted() @ \
                        to_blender(local) @ self.rest[name]
                world[name] = carried
        return world

    def form(self, which, bank=0.0, flaps=0.0):
        """The car or jet: every part at its placement, the skeleton folded flat inside."""
        pose = car_skeleton(self.p)
        parts = {}
        for part in self.parts:
            parts[part.name] = part.car if which == "car" else part.jet
        if flaps:
            for s, side in SIDES:
                flap = self.part[f"flap.{side}"]
                parts[flap.name] = flap.jet @ rot(pitch=-s * flaps)
        pose["parts"] = parts
        if bank:
            centre = Vector((0, 0.62, 0))
            pose["pivot"] = {"root": Matrix.Translation(centre) @ rot(roll=bank) @
                             Matrix.Translation(-centre)}
            pose["parts_follow_root"] = True
        return self.fk(pose)

    def local(self, world):
        """Each bone's pose relative to its rest and its parent's pose."""
        out = {}
        for name in self.order:
            parent = self.parent[name]
            if parent is None:
                basis = self.rest[name].inverted() @ world[name]
            else:
                basis = (self.rest[name].inverted() @ self.rest[parent] @
                         world[parent].inverted() @ world[name])
            out[name] = basis.decompose()
        return out


def car_skeleton(p):
    """The skeleton lying along the car's floor (it carries only anchors then)."""
    return {"lift": (0, 0.55 - p["hip"], 0), "hips": (90, 0, 0), "chest": (-10, 0, 0)}


def write_action(rig, name, frames):
    """An action keyed on every frame for every bone: `frames` is a list of armature-space
    pose dicts, frame 0 first."""
    act = bpy.data.actions.new(name)
    ob = rig.obj
    ob.animation_data_create()
    curves = {}
    for bone in rig.order:
        base = f'pose.bones["{bone}"]'
        curves[bone] = ([act.fcurves.new(base + ".location", index=i, action_group=bone)
                         for i in range(3)],
                        [act.fcurves.new(base + ".rotation_quaternion", index=i,
                                         action_group=bone) for i in range(4)],
                        [act.fcurves.new(base + ".scale", index=i, action_group=bone)
                         for i in range(3)])
    samples = {bone: ([], [], []) for bone in rig.order}
    last_q = {}
    for f, world in enumerate(frames):
        local = rig.local(world)
        for bone in rig.order:
            loc, q, sc = local[bone]
            if bone in last_q and last_q[bone].dot(q) < 0.0:
                q = -q
            last_q[bone] = q
            samples[bone][0].append((f, loc))
            samples[bone][1].append((f, q))
            samples[bone][2].append((f, sc))
    for bone in rig.order:
        for fcs, values in zip(curves[bone], samples[bone]):
            for i, fc in enumerate(fcs):
                fc.keyframe_points.add(len(values))
                co = []
                for f, v in values:
                    co += [float(f), float(v[i])]
                fc.keyframe_points.foreach_set("co", co)
                fc.keyframe_points.foreach_set("interpolation", [1] * len(values))
                fc.update()
    ob.animation_data.action = act
    kit._to_track(ob, act)
    return act


# --- motion ---------------------------------------------------------------------------------

def smoothstep(u):
    u = min(1.0, max(0.0, u))
    return u * u * (3.0 - 2.0 * u)


def blend(a, c, u):
    """Pose between two skeleton poses (euler dicts), u in [0, 1]."""
    out = {}
    for key in set(a) | set(c):
        if key in ("parts", "offsets", "pivot", "parts_follow_root"):
            continue
        va, vc = a.get(key, (0, 0, 0)), c.get(key, (0, 0, 0))
        out[key] = tuple(x + (y - x) * u for x, y in zip(va, vc))
    return out


def keyed(poses, frame):
    """Smooth pose through keys [(frame, pose)]."""
    for (f0, p0), (f1, p1) in zip(poses, poses[1:]):
        if f0 <= frame <= f1:
            return blend(p0, p1, smoothstep((frame - f0) / max(1, f1 - f0)))
    return dict(poses[-1][1])


def both(d, bone, left, right=None):
    d[f"{bone}.L"] = left
    d[f"{bone}.R"] = right if right is not None else (left[0], -left[1], -left[2])


def idle(f, n=48):
    ph = 2 * math.pi * f / n
    breath = math.sin(ph)
    d = {"chest": (1.5 * breath, 0, 0), "head": (-1.0 * breath, 2.0 * math.sin(ph + 1), 0),
         "lift": (0, -0.01 * (1 - math.cos(ph)), 0)}
    both(d, "upper_arm", (2 * breath, 0, 8))
    both(d, "forearm", (-10 - 2 * breath, 0, 0))
    both(d, "thigh", (-3, 0, 2))
    both(d, "shin", (5, 0, 0))
    both(d, "foot", (-2, 0, -2))
    return d


def stride(f, n, swing, knee, lean, bob, arm, elbow):
    """A walking or running cycle: legs counter-swing, knees fold in the swing phase."""
    ph = 2 * math.pi * f / n
    d = {"spine": (lean, 4 * math.sin(ph), 0), "chest": (lean * 0.4, 6 * math.sin(ph), 0),
         "lift": (0, -bob * (1 - math.cos(2 * ph)) / 2, 0),
         "hips": (0, -5 * math.sin(ph), 0), "head": (-lean, -5 * math.sin(ph), 0)}
    for s, side, phase in ((1, "L", ph), (-1, "R", ph + math.pi)):
        sw = math.sin(phase)
        d[f"thigh.{side}"] = (-swing * sw - knee * 0.15, 0, 0)
        d[f"shin.{side}"] = (knee * max(0.0, math.cos(phase)) ** 1.5 + 6, 0, 0)
        d[f"foot.{side}"] = (-8 * sw, 0, 0)
        d[f"upper_arm.{side}"] = (arm * sw, 0, s * 8)
        d[f"forearm.{side}"] = (-elbow - 10 * max(0.0, -sw), 0, 0)
    return d


# A walk cycle covers 2.4 m (1.0 s at 2.4 m/s), a run 5.0 m (2/3 s at 7.5 m/s): each foot
# swings about +-0.6 m (walk) and +-0.7 m plus a flight phase (run) about the hips.
def walk(f):
    return stride(f, 24, swing=36, knee=55, lean=4, bob=0.05, arm=30, elbow=15)


def run(f):
    return stride(f, 16, swing=46, knee=95, lean=14, bob=0.09, arm=50, elbow=75)


CROUCH = {"lift": (0, -0.32, 0), "spine": (18, 0, 0), "thigh.L": (-55, 0, 4),
          "thigh.R": (-55, 0, -4), "shin.L": (85, 0, 0), "shin.R": (85, 0, 0),
          "foot.L": (-30, 0, 0), "foot.R": (-30, 0, 0), "upper_arm.L": (30, 0, 15),
          "upper_arm.R": (30, 0, -15), "forearm.L": (-30, 0, 0), "forearm.R": (-30, 0, 0)}
STRETCH = {"lift": (0, 0.05, 0), "spine": (-5, 0, 0), "thigh.L": (8, 0, 2),
           "thigh.R": (8, 0, -2), "shin.L": (4, 0, 0), "shin.R": (4, 0, 0),
           "foot.L": (25, 0, 0), "foot.R": (25, 0, 0), "upper_arm.L": (-150, 0, 10),
           "upper_arm.R": (-150, 0, -10), "forearm.L": (-10, 0, 0), "forearm.R": (-10, 0, 0)}
TUCK = {"lift": (0, 0.0, 0), "spine": (8, 0, 0), "thigh.L": (-45, 0, 6), "thigh.R": (-30, 0, -6),
        "shin.L": (70, 0, 0), "shin.R": (60, 0, 0), "upper_arm.L": (-40, 0, 35),
        "upper_arm.R": (-30, 0, -35), "forearm.L": (-40, 0, 0), "forearm.R": (-40, 0, 0)}
HOVER = {"thigh.L": (-12, 0, 4), "thigh.R": (-6, 0, -4), "shin.L": (22, 0, 0),
         "shin.R": (16, 0, 0), "foot.L": (20, 0, 0), "foot.R": (20, 0, 0),
         "upper_arm.L": (-10, 0, 28), "upper_arm.R": (-10, 0, -28), "forearm.L": (-25, 0, 0),
         "forearm.R": (-25, 0, 0), "lift": (0, 0.12, 0)}
# Arms forward and in, the hands under the person held at the carry point.
CARRY = {"upper_arm.L": (-32, 0, -10), "upper_arm.R": (-32, 0, 10), "forearm.L": (-58, -32, 0),
         "forearm.R": (-58, 32, 0), "hand.L": (0, 0, -20), "hand.R": (0, 0, 20),
         "spine": (-4, 0, 0), "thigh.L": (-3, 0, 2), "thigh.R": (-3, 0, -2),
         "shin.L": (5, 0, 0), "shin.R": (5, 0, 0)}
GUN = {"upper_arm.L": (-82, 6, 0), "forearm.L": (-8, 0, 0), "hand.L": (0, 0, 0),
       "upper_arm.R": (-72, 42, 0), "forearm.R": (-30, 48, 0), "chest": (0, -14, 0),
       "spine": (2, -6, 0), "head": (0, 16, 0), "thigh.L": (-12, 0, 6), "thigh.R": (8, 0, -6),
       "shin.L": (14, 0, 0), "shin.R": (8, 0, 0), "lift": (0, -0.05, 0)}


def loop(fn, n):
    return [fn(f) for f in range(n + 1)]


def robot_actions():
    """Skeleton poses per frame for each robot action (frame 0 first)."""
    i0 = idle(0)
    hit_pose = dict(i0, chest=(-18, 8, 0), head=(-14, 0, 6), spine=(-8, 0, 0),
                    **{"upper_arm.L": (25, 0, 40), "upper_arm.R": (25, 0, -40),
                       "lift": (0, -0.05, 0)})
    fall_pose = lambda f: dict(TUCK, **{  # noqa: E731
        "upper_arm.L": (-120 + 25 * math.sin(2 * math.pi * f / 24), 0, 50),
        "upper_arm.R": (-120 - 25 * math.sin(2 * math.pi * f / 24), 0, -50),
        "thigh.L": (-30 + 15 * math.sin(2 * math.pi * f / 24), 0, 6),
        "thigh.R": (-30 - 15 * math.sin(2 * math.pi * f / 24), 0, -6)})
    fly = lambda f: dict(  # noqa: E731
        hips=(72, 0, 0), head=(-55, 0, 0), lift=(0, 0.3, 0),
        **{"upper_arm.L": (22, 0, 12 + 3 * math.sin(2 * math.pi * f / 24)),
           "upper_arm.R": (22, 0, -12 - 3 * math.sin(2 * math.pi * f / 24)),
           "forearm.L": (-5, 0, 0), "forearm.R": (-5, 0, 0),
           "thigh.L": (4 + 4 * math.sin(2 * math.pi * f / 24), 0, 3),
           "thigh.R": (4 - 4 * math.sin(2 * math.pi * f / 24), 0, -3),
           "shin.L": (8, 0, 0), "shin.R": (8, 0, 0), "foot.L": (40, 0, 0),
           "foot.R": (40, 0, 0)})
    hover = lambda f: dict(HOVER, lift=(0, 0.12 + 0.04 * math.sin(2 * math.pi * f / 48), 0),  # noqa
                           chest=(2 * math.sin(2 * math.pi * f / 48), 0, 0))
    carry = lambda f: dict(CARRY, chest=(1.5 * math.sin(2 * math.pi * f / 48), 0, 0))  # noqa
    fire = lambda f: dict(GUN, chest=(-1.5 * (f % 2), -14, 0))  # noqa: E731 (recoil judder)
    return {
        "idle": loop(idle, 48),
        "walk": loop(walk, 24),
        "run": loop(run, 16),
        "jump": [keyed([(0, i0), (4, CROUCH), (8, STRETCH), (12, TUCK)], f) for f in range(13)],
        "fall": loop(fall_pose, 24),
        "land": [keyed([(0, TUCK), (3, CROUCH), (12, i0)], f) for f in range(13)],
        "fire": loop(fire, 24),
        "rocket": [keyed([(0, i0), (2, dict(i0, chest=(-8, 10, 0), spine=(-4, 0, 0))),
                          (14, i0), (24, i0)], f) for f in range(25)],
        "take_off": [keyed([(0, i0), (6, CROUCH), (12, STRETCH), (24, hover(0))], f)
                     for f in range(25)],
        "hover": loop(hover, 48),
        "fly": loop(fly, 24),
        "pick_up": [keyed([(0, i0), (10, dict(CROUCH, spine=(35, 0, 0), chest=(20, 0, 0),
                                               **{"upper_arm.L": (-75, -10, 10),
                                                  "upper_arm.R": (-75, 10, -10)})),
                           (24, carry(0))], f) for f in range(25)],
        "carry": loop(carry, 48),
        "hit": [keyed([(0, i0), (3, hit_pose), (12, i0)], f) for f in range(13)],
    }


def rocket_kick(f):
    """The launcher's recoil: kicked back and up, then settling."""
    k = math.exp(-((f - 2) / 3.0) ** 2) if f >= 2 else f / 2.0
    return place((0, 0.04 * k, -0.16 * k), pitch=-18 * k)


# --- transforming -------------------------------------------------------------------------------

def split(m):
    loc, q, sc = m.decompose()
    return loc, q, sc


def join_m(loc, q, sc):
    return Matrix.LocRotScale(loc, q, sc)


def change(rig, start, end, n, windows, lift=0.6):
    """Frames from one armature-space pose to another: each bone on a lifting arc through
    its own time window (so limbs go first and the torso follows)."""
    frames = []
    for f in range(n + 1):
        u = f / n
        world = {}
        for bone in rig.order:
            a, c = start[bone], end[bone]
            w0, w1 = windows(bone)
            s = smoothstep((u - w0) / (w1 - w0))
            la, qa, sa = split(a)
            lc, qc, scc = split(c)
            loc = la.lerp(lc, s)
            dist = (lc - la).length
            loc.z += math.sin(math.pi * s) * lift * min(1.0, 0.3 + dist)  # Blender z = up
            world[bone] = join_m(loc, qa.slerp(qc, s), sa.lerp(scc, s))
        frames.append(world)
    return frames


def stagger(rig):
    order = {name: i for i, name in enumerate(rig.order)}

    def windows(bone):
        part = rig.part.get(bone)
        jitter = (order[bone] * 37 % 11) / 11.0 * 0.1
        if part is None:
            return 0.2, 0.9
        if part.group in ("arm", "leg"):
            return 0.0 + jitter, 0.6 + jitter
        return 0.3 + jitter, 0.9 + jitter
    return windows


def jet_windows(rig):
    def windows(bone):
        part = rig.part.get(bone)
        if part is not None and part.name.startswith("wheel"):
            return 0.0, 0.5
        if part is not None and (part.name.startswith(("wing", "flap"))):
            return 0.25, 1.0
        return 0.1, 0.9
    return windows


def death(rig, start, n=36):
    """Parts break off the collapsing robot, fly out, tumble and lie still on the ground."""
    frames = []
    slump = rig.fk(dict(CROUCH, spine=(40, 0, 0), chest=(25, 0, 0), head=(30, 0, 0)))
    ends = {}
    for i, part in enumerate(rig.parts):
        at = part.robot.translation
        ang = (i * 2.399) % (2 * math.pi)
        out = Vector((at.x * 1.4 + 0.5 * math.cos(ang), 0, at.z * 1.4 + 0.5 * math.sin(ang)))
        # Side panels, fins and wheels fall on their flat sides; plates already lie flat.
        on_side = part.name.startswith(("door", "rear_door", "side_glass", "fin", "wheel"))
        lie = place((out.x, 0.0, out.z), yaw=math.degrees(ang) * 3, roll=90 if on_side else 0)
        lie.translation.y = -min((lie @ c).y for c in part.corners)
        ends[part.name] = to_blender(lie @ part.robot.inverted()) @ rig.rest[part.name]
    break_at = 0.25
    for f in range(n + 1):
        u = f / n
        world = {}
        for bone in rig.order:
            if bone not in rig.part:
                a = start[bone]
                c = slump[bone]
                world[bone] = join_m(*[x for x in _mix(a, c, smoothstep(u / 0.4))])
                continue
            i = rig.order.index(bone)
            t0 = break_at + (i * 7 % 13) / 13.0 * 0.2
            flight = min(1.0, max(0.0, (u - t0) / 0.45))
            carried = _carried(rig, world, bone)
            if flight <= 0.0:
                world[bone] = carried
                continue
            la, qa, sa = split(carried)
            lc, qc, scc = split(ends[bone])
            loc = la.lerp(lc, flight)
            loc.z += math.sin(math.pi * flight) * 0.9 * (1 - flight * 0.5)
            world[bone] = join_m(loc, qa.slerp(qc, smoothstep(flight)), sa)
        frames.append(world)
    return frames


def _mix(a, c, u):
    la, qa, sa = a.decompose()
    lc, qc, sc = c.decompose()
    return la.lerp(lc, u), qa.slerp(qc, u), sa.lerp(sc, u)


def _carried(rig, world, bone):
    parent = rig.parent[bone]
    return world[parent] @ rig.rest[parent].inverted() @ rig.rest[bone]


# --- the model ----------------------------------------------------------------------------------

def build_robot(name):
    p = ROBOTS[name]
    m = materials(p)
    parts = robot_parts(p, m)
    rig = Rig(name + "_rig", p, parts)
    meshes = {}
    for part in parts:
        objs = []
        for piece in part.pieces:
            kit.apply_modifiers(piece)
            for corner in piece.bound_box:
                part.corners.append(C_INV @ (piece.matrix_world @ Vector(corner)))
            piece.data.transform(to_blender(part.robot) @ piece.matrix_world)
            piece.matrix_world = Matrix()
            objs.append(piece)
        meshes[part.name] = objs
    kit.bind_rigid(rig.obj, name, meshes)

    anchors(rig, p)
    skeleton_actions(rig)
    forms(rig)


def anchors(rig, p):
    ob = rig.obj
    kit.anchor("CarryPoint", (0, 1.35, 0.55), ob, "chest")
    # The minigun hangs along the forearm (its barrels down) and points ahead when the arm
    # comes up to fire.
    mount = kit.anchor("GunMount", (0.55, 1.45, 0.25), ob, "forearm.L")
    mount.matrix_world = to_blender(place((0.55, 1.45, 0.25), pitch=90))
    kit.anchor("FlyFlameLeft", (-0.22, 0.15, -0.1), ob, "foot.R")
    kit.anchor("FlyFlameRight", (0.22, 0.15, -0.1), ob, "foot.L")
    # The jet form's anchors ride the root, which is what banks.
    for anchor_name, at in (("GunMuzzle", (0, 0.5, 2.4)), ("RocketMuzzle", (0, 0.3, 1.8)),
                            ("WingLightLeft", (-2.2, 0.62, -0.15)),
                            ("WingLightRight", (2.2, 0.62, -0.15)),
                            ("TailLight", (0, 1.2, -2.2)), ("ThrusterLeft", (-0.45, 0.62, -2.4)),
                            ("ThrusterRight", (0.45, 0.62, -2.4))):
        kit.anchor(anchor_name, at, ob, "root")


def skeleton_actions(rig):
    for act, poses in robot_actions().items():
        frames = []
        for f, pose in enumerate(poses):
            if act == "rocket":
                pose = dict(pose, offsets={"launcher": rocket_kick(f)})
            frames.append(rig.fk(pose))
        write_action(rig, act, frames)
    write_action(rig, "death", death(rig, rig.fk(idle(0))))


def forms(rig):
    robot = rig.fk(idle(0))
    car = rig.form("car")
    jet = rig.form("jet")
    write_action(rig, "to_car", change(rig, robot, car, kit.seconds(2.0), stagger(rig)))
    write_action(rig, "car", [car] * 2)
    write_action(rig, "to_jet", change(rig, car, jet, kit.seconds(1.0), jet_windows(rig),
                                       lift=0.25))
    write_action(rig, "jet", [jet] * 2)
    write_action(rig, "bank", [rig.form("jet", bank=35.0, flaps=20.0)] * 2)


# --- running ------------------------------------------------------------------------------------

SHOTS = [("walk", 6), ("to_car", 12), ("to_car", 24), ("to_car", 36), ("car", 0), ("jet", 0),
         ("bank", 0), ("death", 36), ("fire", 0), ("fly", 0), ("carry", 0), ("rocket", 2),
         ("pick_up", 10), ("run", 4)]


def pictures(name, folder):
    """Each of SHOTS from the quarter-front and from the chase camera's place: the robot
    framed whole, the car and jet as the chase camera sees them."""
    for act, frame in [("idle", 0)] + SHOTS:
        kit.show_action(name, act, frame)
        tag = f"{name}-{act}-{frame}" if act != "idle" else name
        upright = act not in ("to_car", "car", "jet", "bank", "death")
        target, far = ((0, 1.15, 0), 6.5) if upright else ((0, 0.6, 0), 9.5)
        kit.preview(os.path.join(folder, tag + ".png"), target=target, distance=far)
        kit.preview(os.path.join(folder, tag + "-chase.png"), yaw=160.0, pitch=32.0,
                    target=target, distance=far)


# Most parts ride their bones unchanged through the robot actions, and every bone is sampled
# on every frame: repeated keys are left out.
kit.build({name: functools.partial(build_robot, name) for name in ROBOTS}, pictures,
          functools.partial(kit.export, drop_repeated_keys=True))
