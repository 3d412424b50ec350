/*
 * Drives a raycast vehicle from clamped player controls. Each fixed update first makes sure the
 * vehicle exists, then sets wheel angles, then engine and brake forces, and finally steps the
 * vehicle with them. Until the body is in the physics world there is no vehicle, so speed reads 0
 * and the car counts as not grounded.
 */
#include "platform/car/RaycastCarPhysics.hpp"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/RigidBody.hpp"

namespace platform {

RaycastCarSetup RaycastCarSetup::player_car() {
    RaycastCarSetup s;
    const float half_track = 0.86f;
    const float half_base = 1.38f;
    const float hard_point_height = 0.7f;
    const float radius = 0.36f;
    s.vehicle.wheels = {
        {{half_track, hard_point_height, half_base}, radius, true},
        {{-half_track, hard_point_height, half_base}, radius, true},
        {{half_track, hard_point_height, -half_base}, radius, false},
        {{-half_track, hard_point_height, -half_base}, radius, false},
    };
    s.vehicle.chassis_half_extents = {0.95f, 0.45f, 2.2f};
    // Gives 0.7 - 0.36 = 0.34 m, so at rest length the bottom of a wheel is level with the chassis
    // origin.
    s.vehicle.suspension_rest_length = hard_point_height - radius;
    return s;
}

RaycastCarPhysics::RaycastCarPhysics(RaycastCarSetup setup) : setup_(std::move(setup)) {}

void RaycastCarPhysics::set_controls(const CarControls& controls) {
    controls_.throttle = std::clamp(controls.throttle, -1.0f, 1.0f);
    controls_.steering = std::clamp(controls.steering, -1.0f, 1.0f);
    controls_.brake = std::clamp(controls.brake, 0.0f, 1.0f);
}

float RaycastCarPhysics::speed() const { return vehicle_ ? vehicle_->forward_speed() : 0.0f; }

bool RaycastCarPhysics::grounded() const {
    if (!vehicle_) return false;
    for (std::size_t i = 0; i < vehicle_->wheel_count(); ++i) {
        if (vehicle_->in_contact(i)) return true;
    }
    return false;
}

void RaycastCarPhysics::halt() {
    // Controls and wheel angle are cleared along with the velocities; otherwise the next fixed
    // update would pull away again with the old throttle.
    controls_ = {};
    steering_ = 0.0f;
    if (auto* body = game_object().get_component<engine::RigidBody>()) {
        body->set_velocity(glm::vec3(0.0f));
        body->set_angular_velocity(glm::vec3(0.0f));
    }
}

void RaycastCarPhysics::fixed_update() {
    engine::RaycastVehicle* vehicle = ensure_vehicle();
    // steer and drive use vehicle_ unchecked, so they may run only after this test.
    if (vehicle == nullptr) return;
    const float dt = engine::Time::delta_time();
    steer(dt);
    drive();
    vehicle->step(dt);
}

engine::RaycastVehicle* RaycastCarPhysics::ensure_vehicle() {
    if (!vehicle_) {
        auto* body = game_object().get_component<engine::RigidBody>();
        // Nothing is stored on this path, so the next fixed update tries again.
        if (body == nullptr || !body->in_world()) return nullptr;
        vehicle_ = std::make_unique<engine::RaycastVehicle>(*body, setup_.vehicle);
    }
    return vehicle_.get();
}

// The wheels turn at a steady rate, and less far the faster the car goes.
void RaycastCarPhysics::steer(float seconds) {
    const float pace = std::clamp(std::abs(speed()) / setup_.top_speed, 0.0f, 1.0f);
    // With the default setup at 19 m/s, pace is 0.5 and full stick reaches 0.365 rad instead of
    // 0.55.
    const float reach = glm::mix(setup_.max_steering, setup_.steering_at_top_speed, pace);
    const float target = controls_.steering * reach;
    const float turn = setup_.steering_speed * seconds;
    // Limits the change per step: 2.5 rad/s over 0.02 s moves the wheels by at most 0.05 rad,
    // without passing the target.
    steering_ += std::clamp(target - steering_, -turn, turn);
    for (std::size_t i = 0; i < vehicle_->wheel_count(); ++i) {
        vehicle_->set_steering(i, setup_.vehicle.wheels[i].front ? steering_ : 0.0f);
    }
}

void RaycastCarPhysics::drive() {
    const float v = speed();
    float throttle = controls_.throttle;
    // The engine gives up at the speed limit of the way it pulls.
    if ((throttle > 0.0f && v >= setup_.top_speed) ||
        (throttle < 0.0f && v <= -setup_.top_reverse_speed)) {
        throttle = 0.0f;
    }
    const std::size_t wheels = vehicle_->wheel_count();
    // Full throttle with the default 9000 N on four wheels gives 2250 N each.
    const float force = throttle * setup_.max_engine_force / static_cast<float>(wheels);
    // The test uses the throttle after the speed limit, so a car held at its limit also gets
    // rolling resistance.
    const float brake = controls_.brake > 0.0f ? controls_.brake * setup_.max_brake
                        : throttle == 0.0f     ? setup_.rolling_resistance
                                               : 0.0f;
    for (std::size_t i = 0; i < wheels; ++i) {
        // Bullet brakes only the wheels that do not pull.
        vehicle_->set_engine_force(i, controls_.brake > 0.0f ? 0.0f : force);
        vehicle_->set_brake(i, brake);
    }
}

}  // namespace platform
