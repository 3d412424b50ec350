#pragma once
// The robot's third-person camera. Dragging on the touch area turns it around the robot and
// tilts it, the tilt held between the limits the game writes (flat on foot, wide in flight,
// the minigun's while aiming). It follows the robot at a fixed distance and pulls in when a
// building comes between them, easing back out once the view is clear. It stands a little
// to the right, looking past the robot's shoulder.
//
// It moves in update, after the physics steps: the landing shake, which runs in the frame's
// sequence slot, then shows on top of it for the frame.

#include <cstdint>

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
    std::uint32_t obstacle_mask = engine::PhysicsWorld::kDefaultRaycastLayers;

    // Where it looks from: yaw about the vertical and tilt, degrees.
    float angle_h = 0.0f;
    float angle_v = 5.0f;

    void set_tilt_limits(int minY, int maxY);
    // Standing behind the target, at once.
    void snap_behind_target();
    float current_distance() const { return current_distance_; }

    void on_enable() override;
    void update() override;

private:
    void place(bool snap);

    float current_distance_ = 0.0f;
};

}  // namespace velmaro
