#pragma once
// A composed model: a small tree of joints, each carrying primitive parts, and the rig that
// poses the joints from what the game's animation components say (clip, parameters, sets)
// and from how the object moves. Parts take their look from the renderer's material slot,
// or from their own colour when the slot is empty or the part is fixed (tyres, glass, lights).

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "desktop/render/MeshBuilder.hpp"

namespace velmaro::desktop {

// What a joint does when the rig poses it.
enum class JointRole : std::uint8_t {
    none,
    hips,
    torso,
    head,
    arm_left,
    forearm_left,
    arm_right,
    forearm_right,
    leg_left,
    shin_left,
    leg_right,
    shin_right,
    wheel,        // spins with the distance driven
    hover_wheel,  // spins on the road, folds flat as the car becomes the jet
    wing_left,    // slides out as the car becomes the jet
    wing_right,
    tail,         // rises with the wings
    thruster,     // grows with the wings
    spinner,      // propellers, rotors: turn all the time
    gun_barrels,  // turn while the gun is open
    bob,          // floats up and down and turns (markers)
    pulse,        // breathes in size (markers)
    robot_root,   // the robot half of the robot-car morph
    car_root,     // the car half of the robot-car morph
    beacon,       // light bars: no motion, parts blink
};

enum class Rig : std::uint8_t {
    none,
    humanoid,
    vehicle,
    flying_car,
    robot_car_morph,
    marker,
    gun,
    aircraft
};

struct ModelJoint {
    std::string name;
    int parent = -1;  // index of an earlier joint, -1 for the model's origin
    glm::vec3 pivot{0.0f};
    JointRole role = JointRole::none;
};

struct PartLook {
    int slot = -1;           // material slot; -1 keeps the part's own colour
    int fallback_slot = -1;  // the slot to use when `slot` has no material
    glm::vec4 color{1.0f};   // own colour, used when the slot has no material
    float shade = 1.0f;      // multiplies a slot material's colour (panels a shade darker)
    std::string texture;     // own texture, used with the own colour
    glm::vec3 emission{0.0f};
    float glow = 0.0f;   // also gives off this share of its final colour (markers)
    float gloss = 0.2f;  // 0 matte .. 1 mirror-like highlight
    bool casts_shadow = true;
    int blink = 0;  // 1 or 2: flashes in turn with the other group (light bars)
};

struct ModelPart {
    Shape shape = Shape::box;
    int joint = -1;
    glm::vec3 position{0.0f};  // relative to the joint's pivot
    glm::vec3 rotation{0.0f};  // degrees, pitch x, yaw y, roll z
    glm::vec3 size{1.0f};
    PartLook look;
};

// What the rig reads; the renderer fills it from the object's components and motion.
struct PoseInput {
    float time = 0.0f;         // seconds of game time, for idle motion and blinking
    float move_speed = 0.0f;   // metres per second over the ground
    float walk_phase = 0.0f;   // radians of the stride, advanced with the distance walked
    float wheel_angle = 0.0f;  // radians the wheels have turned
    float carry = 0.0f;        // 0..1: arms raised to carry a person
    float fly = 0.0f;          // 0..1: flight pose
    float airborne = 0.0f;     // 0..1: jumping or falling
    float knocked = 0.0f;      // 0..1: knocked over onto the back (a walker a car hits)
    bool seated = false;       // a passenger on a vehicle's seat
    float morph = -1.0f;       // 0..1 along a morph; negative: the model's rest shape
    float turn_rate = 0.0f;    // radians per second the object turns, positive to its right
    float climb = 0.0f;        // metres per second upwards
    std::string model;         // the model's name: robot, car, jet, robot_car_morph ...
    glm::vec3 up{0.0f, 1.0f, 0.0f};  // the parent object's up in the model's own space
    std::string clip;          // the animation player's current clip, lower case
    float clip_time = 0.0f;    // 0..1 through that clip
    bool clip_playing = false;
};

struct Model {
    std::string name;
    Rig rig = Rig::none;
    std::vector<ModelJoint> joints;
    std::vector<ModelPart> parts;
    float stride_speed = 4.0f;  // ground speed of a full running stride
    float wheel_radius = 0.35f;
    float rest_morph = 0.0f;  // the shape shown when no morph clip is current

    int joint(const std::string& joint_name) const;
    // Joint placements in model space for a pose; a joint scaled to nothing hides its parts.
    std::vector<glm::mat4> pose(const PoseInput& input) const;
    // The part's placement in model space, given the joint placements of a pose.
    glm::mat4 part_matrix(const ModelPart& part, const std::vector<glm::mat4>& joints) const;
    // Where a morph stands for this pose: from the morph clips, else the input, else at rest.
    float morph_amount(const PoseInput& input) const;
    // Axis-aligned bounds of every part at rest, in model space.
    void bounds(glm::vec3& min, glm::vec3& max) const;
};

}  // namespace velmaro::desktop
