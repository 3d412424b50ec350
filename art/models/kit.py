"""Shared helpers for the model scripts: parts in the game's coordinates, materials named by
the game's look convention, rigs with rigid or smooth binding, actions and the .glb export.

The game's model space is +Y up with the model facing +Z; Blender's is +Z up facing -Y. Every
helper here takes game coordinates (metres) and converts, and the exporter turns them back.
Run a script as:  blender -b --factory-startup -P art/models/<script>.py -- OUT_DIR [NAME...]
"""

import math
import os
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

FPS = 24


# --- coordinates ---------------------------------------------------------------------------

def g(x, y, z):
    """A point or offset in game space, as Blender's vector."""
    return Vector((x, -z, y))


def g_euler(pitch=0.0, yaw=0.0, roll=0.0):
    """Degrees about the game's X (pitch), Y (yaw) and Z (roll), as a Blender rotation."""
    q = (Quaternion((0.0, 0.0, 1.0), math.radians(yaw)) @
         Quaternion((1.0, 0.0, 0.0), math.radians(pitch)) @
         Quaternion((0.0, -1.0, 0.0), math.radians(roll)))
    return q


# --- the scene -----------------------------------------------------------------------------

def out_dir_and_names():
    """The output folder and the model names asked for, from the arguments after `--`."""
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not args:
        raise SystemExit("usage: blender -b --factory-startup -P script.py -- OUT_DIR [NAME...]")
    return args[0], set(args[1:])


def reset():
    """An empty scene at the game's frame rate."""
    bpy.ops.object.select_all(action="SELECT")
    bpy.ops.object.delete()
    for block in (bpy.data.meshes, bpy.data.materials, bpy.data.armatures, bpy.data.actions,
                  bpy.data.objects):
        for item in list(block):
            block.remove(item)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 0
    _materials.clear()


# --- materials -----------------------------------------------------------------------------

_materials = {}


def material(name, color=(0.8, 0.8, 0.8), roughness=0.5, metallic=0.0, emission=None,
             strength=1.0, alpha=1.0):
    """A material whose name carries the game's look options ("paint slot0 shade0.8").

    Same name, same material: scripts may ask again freely."""
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    m.use_backface_culling = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    rgba = tuple(color) + (1.0,) if len(color) == 3 else tuple(color)
    bsdf.inputs["Base Color"].default_value = rgba
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    if emission is not None:
        bsdf.inputs["Emission"].default_value = tuple(emission) + (1.0,)
        bsdf.inputs["Emission Strength"].default_value = strength
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    _materials[name] = m
    return m


# --- parts ---------------------------------------------------------------------------------

def _bmesh_with_uvs():
    bm = bmesh.new()
    bm.loops.layers.uv.new("UVMap")
    return bm


def _finish(obj, mat, bevel, segments, rotation, at):
    if mat is not None:
        obj.data.materials.append(mat)
    if bevel > 0.0:
        mod = obj.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
        mod.harden_normals = False
    obj.rotation_mode = "QUATERNION"
    obj.rotation_quaternion = rotation
    obj.location = at
    for poly in obj.data.polygons:
        poly.use_smooth = False
    return obj


def _new_object(name, mesh):
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def box(name, size, at=(0.0, 0.0, 0.0), mat=None, bevel=0.03, segments=2, rot=(0.0, 0.0, 0.0),
        taper=(1.0, 1.0)):
    """A box of game size (x, y, z) centred at `at`; `taper` scales its top face in x and z
    (wedges, tapered armour)."""
    bm = _bmesh_with_uvs()
    bmesh.ops.create_cube(bm, size=1.0, calc_uvs=True)
    sx, sy, sz = size
    for v in bm.verts:
        top = v.co.z > 0.0  # Blender's z is the game's y
        fx, fz = taper if top else (1.0, 1.0)
        v.co = Vector((v.co.x * sx * fx, v.co.y * sz * fz, v.co.z * sy))
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    return _finish(_new_object(name, mesh), mat, bevel, segments, g_euler(*rot), g(*at))


def cylinder(name, radius, length, at=(0.0, 0.0, 0.0), mat=None, axis="y", vertices=20,
             bevel=0.02, segments=2, rot=(0.0, 0.0, 0.0), radius_top=None):
    """A cylinder (or cone with `radius_top`) along the game's x, y or z axis."""
    bm = _bmesh_with_uvs()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=vertices, calc_uvs=True,
                          radius1=radius, radius2=radius if radius_top is None else radius_top,
                          depth=length)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    turn = {"y": (0.0, 0.0, 0.0), "x": (0.0, 0.0, 90.0), "z": (90.0, 0.0, 0.0)}[axis]
    base = g_euler(*rot) @ g_euler(*turn)
    return _finish(_new_object(name, mesh), mat, bevel, segments, base, g(*at))


def sphere(name, radius, at=(0.0, 0.0, 0.0), mat=None, scale=(1.0, 1.0, 1.0), rings=8,
           segments_round=16):
    bm = _bmesh_with_uvs()
    bmesh.ops.create_uvsphere(bm, u_segments=segments_round, v_segments=rings, radius=radius,
                              calc_uvs=True)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = _finish(_new_object(name, mesh), mat, 0.0, 1, Quaternion(), g(*at))
    obj.scale = (scale[0], scale[2], scale[1])
    for poly in obj.data.polygons:
        poly.use_smooth = True
    return obj


def mirror_x(obj):
    """Mirrors a part across the model's centre plane (left to right)."""
    mod = obj.modifiers.new("mirror", "MIRROR")
    mod.use_axis[0] = True
    return obj


def smooth(obj):
    for poly in obj.data.polygons:
        poly.use_smooth = True
    return obj


def subdivide(obj, levels=1):
    mod = obj.modifiers.new("subdivision", "SUBSURF")
    mod.levels = levels
    mod.render_levels = levels
    return smooth(obj)


def apply_modifiers(obj):
    """Bakes the modifiers into the mesh (before joining parts into one skinned mesh)."""
    bpy.context.view_layer.objects.active = obj
    for mod in list(obj.modifiers):
        if mod.type == "ARMATURE":
            continue
        bpy.ops.object.modifier_apply(modifier=mod.name)
    return obj


def join(name, parts):
    """One mesh object from several parts, their modifiers applied."""
    for part in parts:
        apply_modifiers(part)
    bpy.ops.object.select_all(action="DESELECT")
    for part in parts:
        part.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    obj.data.name = name
    return obj


# --- rigs ----------------------------------------------------------------------------------

def armature(name, bones):
    """An armature from (bone, head, tail, parent) in game coordinates, parents first."""
    data = bpy.data.armatures.new(name)
    rig = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for bone, head, tail, parent in bones:
        eb = data.edit_bones.new(bone)
        eb.head = g(*head)
        eb.tail = g(*tail)
        eb.roll = 0.0
        if parent is not None:
            eb.parent = data.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in rig.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return rig


def bind_rigid(rig, name, parts_by_bone):
    """One skinned mesh whose parts each follow one bone wholly: {bone: [part, ...]}."""
    everything = []
    for bone, parts in parts_by_bone.items():
        for part in parts:
            apply_modifiers(part)
            group = part.vertex_groups.new(name=bone)
            group.add(range(len(part.data.vertices)), 1.0, "REPLACE")
            everything.append(part)
    obj = join(name, everything)
    obj.parent = rig
    mod = obj.modifiers.new("armature", "ARMATURE")
    mod.object = rig
    return obj


def bind_smooth(rig, name, parts):
    """One skinned mesh weighted to the bones by distance (soft joints: people)."""
    obj = join(name, parts)
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    rig.select_set(True)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.parent_set(type="ARMATURE_AUTO")
    for poly in obj.data.polygons:
        poly.use_smooth = True
    return obj


def anchor(name, at, rig=None, bone=None, parent=None):
    """An empty the game finds by name, at a game position in the model's rest pose."""
    empty = bpy.data.objects.new(name, None)
    empty.empty_display_size = 0.1
    bpy.context.scene.collection.objects.link(empty)
    world = Matrix.Translation(g(*at))
    if rig is not None and bone is not None:
        empty.parent = rig
        empty.parent_type = "BONE"
        empty.parent_bone = bone
        bpy.context.view_layer.update()
        empty.matrix_world = world
    elif parent is not None:
        empty.parent = parent
        empty.matrix_world = world
    else:
        empty.matrix_world = world
    return empty


def parent_to(obj, parent):
    """Keeps `obj` where it is, carried by `parent` (rigid node models: vehicles, props)."""
    apply_modifiers(obj)
    world = obj.matrix_world.copy()
    obj.parent = parent
    obj.matrix_world = world
    return obj


def node(name, at=(0.0, 0.0, 0.0), parent=None):
    """An empty that carries parts and can be moved (wheels, rotors, the body)."""
    return anchor(name, at, parent=parent)


# --- actions -------------------------------------------------------------------------------

def action(rig, name, keys):
    """An action of pose keys: {frame: {bone: (rotation (pitch, yaw, roll) degrees in the
    bone's rest frame or a Quaternion, location offset in the bone's rest frame or None)}}.
    Bones absent from a key keep their rest pose at that frame. Pushed onto its own NLA track
    so the exporter writes it as an animation of that name. A looping action repeats its
    first key as its last."""
    act = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = act
    frames = sorted(keys)
    bones = sorted({b for f in frames for b in keys[f]})
    for frame in frames:
        for bone in bones:
            pb = rig.pose.bones[bone]
            rot, loc = keys[frame].get(bone, (None, None))
            if rot is None:
                q = Quaternion()
            elif isinstance(rot, Quaternion):
                q = rot
            else:
                q = Euler(tuple(math.radians(a) for a in rot), "XYZ").to_quaternion()
            pb.rotation_quaternion = q
            pb.location = Vector(loc) if loc is not None else Vector()
            pb.keyframe_insert("rotation_quaternion", frame=frame, group=bone)
            pb.keyframe_insert("location", frame=frame, group=bone)
    _to_track(rig, act)
    return act


def object_action(obj, name, keys):
    """An action moving an object (rigid node models): {frame: (location game xyz or None,
    rotation (pitch, yaw, roll) degrees or None)} relative to its rest placement."""
    act = bpy.data.actions.new(name)
    obj.animation_data_create()
    obj.animation_data.action = act
    rest_loc = obj.location.copy()
    rest_rot = obj.rotation_quaternion.copy() if obj.rotation_mode == "QUATERNION" \
        else obj.rotation_euler.to_quaternion()
    obj.rotation_mode = "QUATERNION"
    for frame in sorted(keys):
        loc, rot = keys[frame]
        obj.location = rest_loc + (g(*loc) if loc is not None else Vector())
        obj.rotation_quaternion = rest_rot @ (g_euler(*rot) if rot is not None else Quaternion())
        obj.keyframe_insert("location", frame=frame)
        obj.keyframe_insert("rotation_quaternion", frame=frame)
    obj.location = rest_loc
    obj.rotation_quaternion = rest_rot
    _to_track(obj, act)
    return act


def _to_track(owner, act):
    track = owner.animation_data.nla_tracks.new()
    track.name = act.name
    start = int(act.frame_range[0])
    strip = track.strips.new(act.name, start, act)
    strip.name = act.name
    owner.animation_data.action = None
    scene = bpy.context.scene
    scene.frame_end = max(scene.frame_end, int(act.frame_range[1]))


def seconds(t):
    """A frame number for a time in seconds."""
    return int(round(t * FPS))


# --- export --------------------------------------------------------------------------------

def export(path, drop_repeated_keys=False):
    """Writes the scene as a binary glTF: modifiers applied, +Y up, every NLA track an
    animation, skins, no cameras or lights. `drop_repeated_keys` leaves out keys that repeat
    their neighbours (rigs whose many parts ride their bones unchanged through most actions)."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.context.scene.frame_set(0)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_apply=True,
        export_yup=True,
        export_texcoords=True,
        export_normals=True,
        export_materials="EXPORT",
        export_colors=False,
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_animations=True,
        export_nla_strips=True,
        export_force_sampling=True,
        export_frame_range=False,
        export_skins=True,
        export_all_influences=False,
        export_morph=False,
        export_def_bones=False,
        export_optimize_animation_size=drop_repeated_keys,
    )


def build(models, pictures=None, write=export):
    """Runs each model's builder and writes NAME.glb into the output folder with `write`;
    `models` maps names to functions that fill an empty scene. With VELMARO_PREVIEW=DIR set,
    `pictures(name, DIR)` renders the script's own views of the model there (by default its
    rest pose from the front quarter, NAME.png)."""
    out, wanted = out_dir_and_names()
    folder = os.environ.get("VELMARO_PREVIEW")
    for name, make in models.items():
        if wanted and name not in wanted:
            continue
        reset()
        make()
        write(os.path.join(out, name + ".glb"))
        print(f"model {name}: written, {triangles()} triangles")
        if folder:
            (pictures or rest_picture)(name, folder)


def rest_picture(name, folder):
    show_action(name)
    preview(os.path.join(folder, name + ".png"))


def triangles():
    """The triangles the scene's meshes make once their modifiers apply: the model's budget."""
    depsgraph = bpy.context.evaluated_depsgraph_get()
    count = 0
    for obj in bpy.context.scene.objects:
        if obj.type == "MESH":
            evaluated = obj.evaluated_get(depsgraph)
            mesh = evaluated.to_mesh()
            mesh.calc_loop_triangles()
            count += len(mesh.loop_triangles)
            evaluated.to_mesh_clear()
    return count


# --- previews ------------------------------------------------------------------------------

def show_action(owner_name, action_name=None, frame=0):
    """Poses the scene as one action at one frame (every other NLA track muted), for previews;
    with no action, the rest pose (no action's last key left on the bones)."""
    for obj in bpy.data.objects:
        if obj.pose is not None:
            for pb in obj.pose.bones:
                pb.rotation_quaternion = Quaternion()
                pb.location = Vector()
        if obj.animation_data is None:
            continue
        for track in obj.animation_data.nla_tracks:
            track.mute = action_name is None or track.name != action_name
    bpy.context.scene.frame_set(frame)


def preview(path, yaw=35.0, pitch=20.0, distance=None, target=None, size=(480, 360)):
    """A picture of the scene from the front quarter (the model faces +Z), for looking at the
    model while authoring it. Eevee needs a display: run Blender under xvfb-run."""
    scene = bpy.context.scene
    objs = [o for o in scene.objects if o.type == "MESH"]
    lo = Vector((min(v[i] for o in objs for v in (o.matrix_world @ Vector(c) for c in o.bound_box)) for i in range(3)))
    hi = Vector((max(v[i] for o in objs for v in (o.matrix_world @ Vector(c) for c in o.bound_box)) for i in range(3)))
    centre = (lo + hi) / 2 if target is None else g(*target)
    radius = (hi - lo).length / 2
    distance = distance or radius * 2.6
    cam_data = bpy.data.cameras.new("preview")
    cam = bpy.data.objects.new("preview", cam_data)
    scene.collection.objects.link(cam)
    y, p = math.radians(yaw), math.radians(pitch)
    # The game's front is Blender's -Y: stand in front of the model and a little to its side.
    cam.location = centre + Vector((math.sin(y) * math.cos(p), -math.cos(y) * math.cos(p),
                                    math.sin(p))) * distance
    cam.rotation_euler = (centre - cam.location).to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam
    sun = bpy.data.objects.new("preview_sun", bpy.data.lights.new("preview_sun", "SUN"))
    sun.rotation_euler = (math.radians(50), 0.0, math.radians(30))
    sun.data.energy = 3.0
    scene.collection.objects.link(sun)
    world = bpy.data.worlds.new("preview") if scene.world is None else scene.world
    scene.world = world
    world.color = (0.35, 0.4, 0.5)
    scene.render.engine = "BLENDER_EEVEE"
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    bpy.data.objects.remove(cam)
    bpy.data.objects.remove(sun)
