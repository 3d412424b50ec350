/*
 * Turns a PoseInput into one matrix per joint and places a model's parts on those joints. pose()
 * settles the morph amount, lets the rig's function fill one JointPose per joint, adds the
 * time-driven motion of special roles, then multiplies each joint onto its parent. The rig
 * functions share one pose vector and either overwrite or add to what is already there, so the
 * order of their calls decides the result. part_matrix() needs the matrices that pose() returned
 * for the same model, and bounds() uses both to measure the resting model.
 */
#include "desktop/render/Model.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <numbers>

namespace velmaro::desktop {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// One joint's departure from its rest placement. The defaults leave the joint at its pivot,
// unturned and at full size, so a role that no pose function handles stays at rest.
struct JointPose {
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};  // whole-body turns, before the euler angles
    glm::vec3 euler{0.0f};                   // radians
    glm::vec3 scale{1.0f};
};

// Eased 0 to 1 ramp, flat at both ends and clamped outside them. It needs a and b to differ, as it
// divides by b - a. For a 0.05, b 0.6 and x 0.325, t is 0.5 and so is the result.
float smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Does not clamp t, so weights outside 0 to 1 overshoot the two ends.
float mix(float a, float b, float t) { return a + (b - a) * t; }

// A case-sensitive substring test: "injur" matches both "injured" and "injury", and one clip name
// may satisfy several tests at once.
bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// The x angle acts first, then y, then z, all about the joint's own origin.
glm::mat4 rotation(glm::vec3 radians) { return glm::mat4_cast(glm::quat(radians)); }

// The robot's carry pose holds the person overhead, this far above its carry point.
constexpr float kCarriedLift = 2.0f;

// Carried across the carrier's raised hands: level and face up in the carrier's frame however
// the object itself is turned on it, the middle of the body on the hands, knees over one arm, legs and arms hanging.
void pose_carried(const Model& model, const PoseInput& in, std::vector<JointPose>& poses) {
    // A missing or near-zero up vector falls back to the model's own y axis, as normalizing it
    // would divide by zero.
    const glm::vec3 up = glm::length(in.up) > 1e-4f ? glm::normalize(in.up) : glm::vec3(0, 1, 0);
    // The body's length stays as near its own axis as lying level allows.
    glm::vec3 along = glm::vec3(0, 1, 0) - up.y * up;
    // When `up` lies along y nothing is left of the projection, so the body is laid along x
    // instead. For up (0, 1, 0) the result is (1, 0, 0).
    if (glm::length(along) < 1e-3f) along = glm::vec3(1, 0, 0) - up.x * up;
    along = glm::normalize(along);
    // The columns say where the body's axes go: its height (y) runs along `along` and its front
    // (z) faces `up`. The cross product in this order keeps the matrix a proper right-handed
    // rotation, which quat_cast requires.
    const glm::mat3 turn(glm::cross(along, up), along, up);
    const glm::quat level = glm::quat_cast(turn);
    for (std::size_t i = 0; i < model.joints.size(); ++i) {
        JointPose& p = poses[i];
        const float side = model.joints[i].pivot.x >= 0.0f ? 1.0f : -1.0f;
        switch (model.joints[i].role) {
            case JointRole::hips:
                p.turn = level;
                p.euler = glm::vec3(0.0f);
                // pose() adds the pivot back, so subtracting it here puts the hips exactly
                // kCarriedLift along `up`, whatever height the model's hips have.
                p.offset = -model.joints[i].pivot + up * kCarriedLift;
                break;
            case JointRole::torso:
                p.euler = glm::vec3(0.0f);
                break;
            case JointRole::head:
                p.euler = {0.3f, 0.0f, 0.0f};
                break;
            case JointRole::leg_left:
            case JointRole::leg_right:
                p.euler = {-0.8f, 0.0f, side * 0.04f};
                break;
            case JointRole::shin_left:
            case JointRole::shin_right:
                p.euler = {1.9f, 0.0f, 0.0f};
                break;
            case JointRole::arm_left:
            case JointRole::arm_right:
                p.euler = {1.2f, 0.0f, side * 0.15f};  // limp, hanging down
                break;
            case JointRole::forearm_left:
            case JointRole::forearm_right:
                p.euler = {-0.3f, 0.0f, 0.0f};
                break;
            default:
                break;
        }
    }
}

// On a vehicle's seat: low in the low cabin, leaning back, legs stretched out ahead.
void pose_seated(const Model& model, std::vector<JointPose>& poses) {
    constexpr float kSeatHeight = 0.15f;  // the hips above the seat's point
    for (std::size_t i = 0; i < model.joints.size(); ++i) {
        JointPose& p = poses[i];
        switch (model.joints[i].role) {
            case JointRole::hips:
                p.euler = glm::vec3(0.0f);
                // Cancels the pivot's height: hips at 0.9 get an offset of -0.75 and end at 0.15.
                // Assigning the whole vector also discards any offset from walking or falling.
                p.offset = {0.0f, kSeatHeight - model.joints[i].pivot.y, 0.0f};
                break;
            case JointRole::torso:
                p.euler = {-0.55f, 0.0f, 0.0f};
                break;
            case JointRole::leg_left:
            case JointRole::leg_right:
                p.euler = {-1.3f, 0.0f, 0.0f};
                break;
            case JointRole::shin_left:
            case JointRole::shin_right:
                p.euler = {0.3f, 0.0f, 0.0f};
                break;
            case JointRole::arm_left:
            case JointRole::arm_right:
                p.euler = {-0.2f, 0.0f, 0.0f};
                break;
            case JointRole::forearm_left:
            case JointRole::forearm_right:
                p.euler = {-0.9f, 0.0f, 0.0f};
                break;
            default:
                break;
        }
    }
}

// Limbs of a walking, flying, carrying or falling character.
void pose_humanoid(const Model& model, const PoseInput& in, std::vector<JointPose>& poses) {
    // Fraction of the full stride, 0.5 at half of stride_speed. The floor of 0.1 keeps a model
    // with no stride speed from dividing by zero.
    const float pace = std::clamp(in.move_speed / std::max(model.stride_speed, 0.1f), 0.0f, 1.0f);
    // Fades the walk out at low speed, so a character that stops mid-step returns to standing
    // whatever walk_phase holds.
    const float moving = smoothstep(0.05f, 0.6f, in.move_speed);
    const float grounded = (1.0f - in.fly) * (1.0f - in.airborne);
    const float swing = std::sin(in.walk_phase) * (0.2f + 0.5f * pace) * moving * grounded;
    // Knees bend one way only, hence the cut at zero. The bend trails the leg's swing by 1.2
    // radians, and the right knee runs half a cycle after the left.
    const float knee_left =
        std::max(0.0f, std::sin(in.walk_phase - 1.2f)) * (0.3f + 0.7f * pace) * moving * grounded;
    const float knee_right = std::max(0.0f, std::sin(in.walk_phase + kPi - 1.2f)) *
                             (0.3f + 0.7f * pace) * moving * grounded;
    const float breath = std::sin(in.time * 1.7f) * 0.025f;
    const bool shooting =
        contains(in.clip, "shoot") || contains(in.clip, "aim") || contains(in.clip, "fire");
    const bool waving = contains(in.clip, "wave") || contains(in.clip, "help");
    const bool carried = contains(in.clip, "carried");
    const bool lying = !carried && (contains(in.clip, "injur") || contains(in.clip, "lie") ||
                                    contains(in.clip, "hurt"));
    const bool dying =
        contains(in.clip, "die") || contains(in.clip, "death") || contains(in.clip, "dead");

    for (std::size_t i = 0; i < model.joints.size(); ++i) {
        JointPose& p = poses[i];
        const float side = model.joints[i].pivot.x >= 0.0f ? 1.0f : -1.0f;
        switch (model.joints[i].role) {
            case JointRole::hips:
                // The absolute value makes the hips rise twice per walk cycle, once for each step,
                // by at most 0.06.
                p.offset.y = std::abs(std::sin(in.walk_phase)) * 0.06f * moving * grounded;
                // Carrying someone overhead, the robot flies upright under them.
                p.euler.x = mix(0.05f * pace * moving, 0.45f * (1.0f - in.carry), in.fly);
                break;
            case JointRole::torso:
                p.euler.x = breath + 0.08f * pace * moving;
                p.euler.y = -swing * 0.25f;
                break;
            case JointRole::head:
                p.euler.y = std::sin(in.time * 0.45f) * 0.15f * (1.0f - moving);
                // Tilts the head back by as much as the hips lean forward in flight without a
                // load, so the face stays turned ahead.
                p.euler.x = mix(0.0f, -0.45f, in.fly);
                break;
            case JointRole::leg_left:
            case JointRole::leg_right: {
                const float s = model.joints[i].role == JointRole::leg_left ? swing : -swing;
                p.euler.x = s;
                // Each mix starts from the result of the one before, so the later state wins. The
                // airborne weight is multiplied by 1 - fly, so at full flight the falling pose has
                // no effect.
                p.euler.x = mix(p.euler.x, 0.3f + 0.06f * std::sin(in.time * 3.0f + side), in.fly);
                p.euler.x = mix(p.euler.x, -0.6f, in.airborne * (1.0f - in.fly));
                p.euler.z = side * 0.03f;
                break;
            }
            case JointRole::shin_left:
            case JointRole::shin_right: {
                const float k =
                    model.joints[i].role == JointRole::shin_left ? knee_left : knee_right;
                p.euler.x = k;
                p.euler.x = mix(p.euler.x, 0.3f, in.fly);
                p.euler.x = mix(p.euler.x, 1.0f, in.airborne * (1.0f - in.fly));
                break;
            }
            case JointRole::arm_left:
            case JointRole::arm_right: {
                const bool right = model.joints[i].role == JointRole::arm_right;
                // Each arm swings against the leg on its own side.
                p.euler.x = (right ? swing : -swing) * 0.8f;
                p.euler.z = side * 0.1f;
                // Set before the blends below, so flight and carrying still override the aim: with
                // fly at 1 the arm ends at -2.9.
                if (right && shooting) p.euler.x = -1.45f;
                if (waving) {
                    p.euler.x = -2.7f + 0.2f * std::sin(in.time * 7.0f + side);
                    p.euler.z = side * (0.35f + 0.25f * std::sin(in.time * 9.0f + side));
                }
                // Superhero flight: the right fist ahead, the left arm along the body.
                p.euler.x = mix(p.euler.x, right ? -2.9f : 0.35f, in.fly);
                p.euler.x = mix(p.euler.x, -0.7f, in.airborne * (1.0f - in.fly));
                p.euler.z = mix(p.euler.z, side * 0.55f, in.airborne * (1.0f - in.fly));
                // Carrying wins over everything: both arms up, holding the person overhead.
                p.euler.x = mix(p.euler.x, -2.55f, in.carry);
                p.euler.z = mix(p.euler.z, side * 0.18f, in.carry);
                break;
            }
            case JointRole::forearm_left:
            case JointRole::forearm_right:
                p.euler.x = -0.25f - 0.35f * pace * moving;
                if (shooting && model.joints[i].role == JointRole::forearm_right) p.euler.x = 0.0f;
                p.euler.x = mix(p.euler.x, -0.1f, in.fly);
                p.euler.x = mix(p.euler.x, -0.45f, in.carry);
                break;
            default:
                break;
        }
    }

    // Falling over: the whole body turns onto its back about the feet.
    float down = 0.0f;
    // A lying clip is fully down at once, while a dying clip eases down until clip_time reaches 1
    // and replaces the lying value. Being knocked can only raise the amount, never lower it.
    if (lying) down = 1.0f;
    if (dying) down = smoothstep(0.0f, 1.0f, in.clip_time);
    down = std::max(down, smoothstep(0.0f, 1.0f, in.knocked));
    if (down > 0.0f) {
        for (std::size_t i = 0; i < model.joints.size(); ++i) {
            if (model.joints[i].role != JointRole::hips) continue;
            const float hip_height = model.joints[i].pivot.y;
            // The joint turns about the hips, so the offsets move it to look like a fall about the
            // feet. With hips at height 1 and `down` at 1, the body pitches back 90 degrees, the
            // offset drops by 0.82 to leave the hips at 0.18, and they shift 0.9 backwards.
            poses[i].euler.x -= kPi * 0.5f * down;
            poses[i].offset.y += (0.18f - hip_height) * down;
            poses[i].offset.z -= hip_height * 0.9f * down;
        }
    }
    // These run last because they replace angles set above; where both write the same field, the
    // seated pose wins.
    if (carried) pose_carried(model, in, poses);
    if (in.seated) pose_seated(model, poses);
}

void pose_vehicle_wheels(const Model& model, const PoseInput& in, float morph,
                         std::vector<JointPose>& poses) {
    for (std::size_t i = 0; i < model.joints.size(); ++i) {
        const ModelJoint& j = model.joints[i];
        const float side = j.pivot.x >= 0.0f ? 1.0f : -1.0f;
        if (j.role == JointRole::wheel) {
            poses[i].euler.x = in.wheel_angle;
        } else if (j.role == JointRole::hover_wheel) {
            // Folding is complete at morph 0.7. At morph 0.35 the fold is 0.5: the wheel is tipped
            // 45 degrees, raised 0.06 and keeps half its spin angle. Because x turns before z, the
            // spin stays about the wheel's own axle while it tips.
            const float fold = smoothstep(0.0f, 0.7f, morph);
            poses[i].euler.x = in.wheel_angle * (1.0f - fold);
            poses[i].euler.z = side * fold * kPi * 0.5f;
            poses[i].offset.y = fold * 0.12f;
        }
    }
}

void pose_flying_car(const Model& model, const PoseInput& in, float morph,
                     std::vector<JointPose>& poses) {
    pose_vehicle_wheels(model, in, morph, poses);
    // The stages overlap: wheels fold over morph 0 to 0.7, wings spread from 0.25 to 0.9,
    // thrusters grow from 0.4 and the tail from 0.5.
    const float out = smoothstep(0.25f, 0.9f, morph);
    for (std::size_t i = 0; i < model.joints.size(); ++i) {
        JointPose& p = poses[i];
        switch (model.joints[i].role) {
            case JointRole::wing_left:
            case JointRole::wing_right:
                // At zero the wing has no width, so it and whatever hangs from it collapse out of
                // sight.
                p.scale.x = out;
                p.euler.z = (model.joints[i].role == JointRole::wing_left ? -1.0f : 1.0f) *
                            (1.0f - out) * 0.6f;
                break;
            case JointRole::tail:
                p.scale.y = smoothstep(0.5f, 1.0f, morph);
                break;
            case JointRole::thruster:
                p.scale = glm::vec3(smoothstep(0.4f, 1.0f, morph));
                break;
            default:
                break;
        }
    }
}

void pose_robot_car_morph(const Model& model, const PoseInput& in, float morph,
                          std::vector<JointPose>& poses) {
    // A copy with movement, flight, load and clip cleared gives a plain standing body to fold
    // from; the caller's input still drives the wheels below.
    PoseInput folded = in;
    folded.move_speed = 0.0f;
    folded.fly = 0.0f;
    folded.airborne = 0.0f;
    folded.carry = 0.0f;
    folded.clip.clear();
    pose_humanoid(model, folded, poses);
    // Safe to run over the same poses, since the humanoid and car functions write to different
    // joint roles.
    pose_flying_car(model, in, 0.0f, poses);  // the car half keeps its wings folded
    const float fold = smoothstep(0.0f, 0.6f, morph);
    for (std::size_t i = 0; i < model.joints.size(); ++i) {
        JointPose& p = poses[i];
        switch (model.joints[i].role) {
            case JointRole::robot_root:
                // Robot and car swap by scale over overlapping ranges, so one of them is always
                // visible. At morph 0.65 the car is at 0.5 and the robot still near 0.7. Children
                // inherit the scale, so scaling the root hides the whole half.
                p.scale = glm::vec3(1.0f - smoothstep(0.45f, 1.0f, morph));
                p.euler.y = kPi * smoothstep(0.2f, 1.0f, morph);
                break;
            case JointRole::car_root:
                p.scale = glm::vec3(smoothstep(0.35f, 0.95f, morph));
                break;
            case JointRole::hips:
                // From here the fold is added to the standing pose. It finishes at morph 0.6,
                // before the robot has shrunk away. The legs' -1.3 undoes the hips' +1.3 for legs
                // parented to the hips, so the trunk pitches over while the thighs keep their
                // direction.
                p.offset.y -= 0.6f * fold;
                p.euler.x += 1.3f * fold;
                break;
            case JointRole::leg_left:
            case JointRole::leg_right:
                p.euler.x -= 1.3f * fold;
                break;
            case JointRole::shin_left:
            case JointRole::shin_right:
                p.euler.x += 1.6f * fold;
                break;
            case JointRole::arm_left:
            case JointRole::arm_right:
                p.euler.x -= 1.2f * fold;
                p.euler.z *= 1.0f - fold;
                break;
            case JointRole::head:
                p.scale = glm::vec3(1.0f - fold * 0.8f);
                break;
            default:
                break;
        }
    }
}

}  // namespace

// Linear search; the first of any duplicate names wins, and -1 means there is no such joint.
int Model::joint(const std::string& joint_name) const {
    for (std::size_t i = 0; i < joints.size(); ++i) {
        if (joints[i].name == joint_name) return static_cast<int>(i);
    }
    return -1;
}

// A transforming clip outranks in.morph, and its clip_time serves directly as the fraction:
// "endfly" at 0.25 gives 0.75. Those values are not clamped here, but the smoothstep ramps that
// consume them are. A negative in.morph means none was given, and rest_morph applies.
float Model::morph_amount(const PoseInput& in) const {
    if (contains(in.clip, "converttocar") || contains(in.clip, "startfly")) return in.clip_time;
    if (contains(in.clip, "converttorobot") || contains(in.clip, "endfly"))
        return 1.0f - in.clip_time;
    if (in.morph >= 0.0f) return std::clamp(in.morph, 0.0f, 1.0f);
    return rest_morph;
}

std::vector<glm::mat4> Model::pose(const PoseInput& in) const {
    std::vector<JointPose> poses(joints.size());
    const float morph = morph_amount(in);
    switch (rig) {
        case Rig::humanoid:
            pose_humanoid(*this, in, poses);
            break;
        case Rig::vehicle:
            // A morph of zero keeps any hover wheels upright and rolling.
            pose_vehicle_wheels(*this, in, 0.0f, poses);
            break;
        case Rig::flying_car:
            pose_flying_car(*this, in, morph, poses);
            break;
        case Rig::robot_car_morph:
            pose_robot_car_morph(*this, in, morph, poses);
            break;
        case Rig::none:
        case Rig::marker:
        case Rig::gun:
        case Rig::aircraft:
            break;
    }
    const bool gun_open = contains(in.clip, "gun_open") || contains(in.clip, "fire");
    for (std::size_t i = 0; i < joints.size(); ++i) {
        // Runs for every rig, including those without a pose function, and adds to the pose
        // already set.
        JointPose& p = poses[i];
        switch (joints[i].role) {
            case JointRole::bob:
                p.offset.y += 0.25f * std::sin(in.time * 2.2f);
                p.euler.y += in.time * 1.2f;
                break;
            case JointRole::pulse:
                p.scale *= 1.0f + 0.06f * std::sin(in.time * 3.0f);
                break;
            case JointRole::spinner:
                p.euler.z += in.time * 30.0f;
                break;
            case JointRole::gun_barrels:
                if (gun_open) p.euler.z += in.time * 25.0f;
                break;
            default:
                break;
        }
    }

    std::vector<glm::mat4> out(joints.size());
    // Parents must come before their children in `joints`, because out[parent] is read while the
    // list is still being filled.
    for (std::size_t i = 0; i < joints.size(); ++i) {
        const JointPose& p = poses[i];
        // Read right to left: scale, euler angles, whole-body turn, then the move to the pivot.
        // Scaling and turning therefore happen about the joint itself.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), joints[i].pivot + p.offset) *
                          glm::mat4_cast(p.turn) * rotation(p.euler) *
                          glm::scale(glm::mat4(1.0f), p.scale);
        out[i] =
            joints[i].parent >= 0 ? out[static_cast<std::size_t>(joints[i].parent)] * local : local;
    }
    return out;
}

glm::mat4 Model::part_matrix(const ModelPart& part,
                             const std::vector<glm::mat4>& joint_matrices) const {
    // Part rotations are in degrees, unlike the joints' radians. The size stretches the unit
    // primitive before it is turned and moved.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), part.position) *
                      rotation(glm::radians(part.rotation)) *
                      glm::scale(glm::mat4(1.0f), part.size);
    // A negative joint index leaves the part fixed in the model's own space.
    if (part.joint < 0) return local;
    return joint_matrices[static_cast<std::size_t>(part.joint)] * local;
}

void Model::bounds(glm::vec3& min, glm::vec3& max) const {
    // Inverted extremes, so the first corner replaces both.
    min = glm::vec3(std::numeric_limits<float>::max());
    max = glm::vec3(std::numeric_limits<float>::lowest());
    PoseInput rest;
    rest.morph = rest_morph;
    const std::vector<glm::mat4> placed = pose(rest);
    for (const ModelPart& part : parts) {
        const glm::mat4 m = part_matrix(part, placed);
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` choose the signs: 5 gives (0.5, -0.5, 0.5). Every
            // primitive fits this cube, so the box holds the part but may be larger than it, as
            // with a sphere.
            glm::vec3 c{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                        corner & 4 ? 0.5f : -0.5f};
            glm::vec3 w = glm::vec3(m * glm::vec4(c, 1.0f));
            min = glm::min(min, w);
            max = glm::max(max, w);
        }
    }
    // Without parts the inverted extremes would remain, so the box becomes a point at the origin.
    if (parts.empty()) min = max = glm::vec3(0.0f);
}

}  // namespace velmaro::desktop
