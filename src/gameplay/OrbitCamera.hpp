#pragma once
// The robot's third-person camera. Dragging on the touch area turns it around the robot and
// tilts it, the tilt held between the limits the game writes (flat on foot, wide in flight,
// the minigun's while aiming). It follows the robot at a fixed distance and pulls in when a
// building comes between them, easing back out once the view is clear. It stands a little
// to the right, looking past the robot's shoulder. It never stands inside the robot's body:
// where a wall would push it in, it rises and swings over a shoulder instead (the right one
// first), coming down again gently once there is room.
//
// It moves in update, after the physics steps: the landing shake, which runs in the frame's
// sequence slot, then shows on top of it for the frame.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace velmaro {

class OrbitCamera : public engine::Component {
public:
    static constexpr const char* kHorizontalAxis = "Horizontal_Touch";
    static constexpr const char* kVerticalAxis = "Vertical_Touch";

    engine::Ref<engine::GameObject> target;

    // Tilt limits, whole degrees; positive looks down on the target.
    int minAngleY = 5;
    int maxAngleY = 5;

    float distance = 6.5f;            // metres behind the pivot
    float closest = 0.8f;             // nearest it comes when a wall is in the way
    float pivot_height = 1.9f;        // the point it orbits, above the target's origin
    // Metres to the right of the pivot it stands, over the robot's shoulder, so the aim point
    // at the middle of the view is clear of the body. Walls beside it bring it in too.
    float shoulder = 2.2f;
    float horizontal_speed = 160.0f;  // degrees per second at full drag
    float vertical_speed = 80.0f;
    float return_speed = 6.0f;  // metres per second it backs out again once clear
    // The target's model as a box in the target's own frame (x right, y up, z ahead); the
    // camera keeps `body_margin` outside it. An empty box at the origin by default.
    glm::vec3 body_min{0.0f};
    glm::vec3 body_max{0.0f};
    float body_margin = 0.45f;
    float rise = 1.8f;         // metres it may climb above the pivot to look over the body
    float lower_speed = 1.5f;  // metres per second it comes down again
    std::uint32_t obstacle_mask = engine::PhysicsWorld::kDefaultRaycastLayers;

    // Where it looks from: yaw about the vertical and tilt, degrees.
    float angle_h = 0.0f;
    float angle_v = 5.0f;

    void set_tilt_limits(int minY, int maxY);
    // Standing behind the target, at once.
    void snap_behind_target();
    float current_distance() const { return current_distance_; }
    // Metres it stands above the pivot, and on which shoulder (+1 right, -1 left).
    float current_lift() const { return lift_; }
    float current_side() const { return side_; }
    // How far `point` lies outside the target's body box, metres; negative inside it.
    float body_clearance(const glm::vec3& point) const;
    // The same for a point in the body's own frame and a box from `lo` to `hi`.
    static float box_clearance(const glm::vec3& local, const glm::vec3& lo, const glm::vec3& hi);

    void on_enable() override;
    void update() override;

private:
    struct Placement {
        glm::vec3 at{0.0f};
        float side = 1.0f;
        float lift = 0.0f;
        float distance = 0.0f;
        float clearance = 0.0f;  // from the body
    };
    void place(bool snap);
    // The way out of the body: the lowest lift, over the right shoulder before the left, that
    // keeps the margin; failing all, the place furthest from the body.
    Placement clear_of_body(const glm::quat& view, bool snap) const;
    Placement placement(const glm::quat& view, float side, float lift, bool snap) const;

    float current_distance_ = 0.0f;
    float lift_ = 0.0f;
    float side_ = 1.0f;
};

}  // namespace velmaro
