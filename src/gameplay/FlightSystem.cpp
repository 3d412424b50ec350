/*
 * Integrates the stored inputs into heading, pitch, bank and speed each fixed step, then rebuilds
 * the whole attitude from those angles. A heading written from outside through set_heading
 * therefore takes effect at the next step.
 */
#include "gameplay/FlightSystem.hpp"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/RigidBody.hpp"

namespace velmaro {

namespace {
float ease(float value, float target, float share) { return value + (target - value) * share; }
}  // namespace

// It comes out of the morph level, heading the way the car faced, and at rest.
void FlightSystem::on_enable() {
    // Read from the transform, so the craft must be placed before it is enabled.
    heading_ = transform().euler_angles().y;
    pitch_ = 0.0f;
    bank_ = 0.0f;
    speed_ = 0.0f;
    if (auto* body = game_object().get_component<engine::RigidBody>()) {
        body->set_velocity(glm::vec3(0.0f));
        body->set_angular_velocity(glm::vec3(0.0f));
    }
}

void FlightSystem::fixed_update() {
    const float dt = engine::Time::delta_time();
    steer(dt);
    throttle(dt);
    // Applied right to left: bank about the nose, then pitch, then heading about world up.
    const glm::quat attitude = glm::angleAxis(glm::radians(heading_), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(pitch_), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(bank_), glm::vec3(0, 0, 1));
    const glm::vec3 velocity = attitude * glm::vec3(0.0f, 0.0f, speed_);
    auto* body = game_object().get_component<engine::RigidBody>();
    // A body in the physics world is moved through its velocity; otherwise the transform is
    // advanced by hand.
    if (body != nullptr && body->in_world()) {
        body->move_rotation(attitude);
        body->set_velocity(velocity);
        body->set_angular_velocity(glm::vec3(0.0f));
    } else {
        transform().set_rotation(attitude);
        transform().translate(velocity * dt);
    }
}

void FlightSystem::steer(float dt) {
    const glm::vec2 stick = glm::clamp(attitude_, glm::vec2(-1.0f), glm::vec2(1.0f));
    const float turn = std::clamp(turn_, -1.0f, 1.0f);
    heading_ += turn * turn_rate * dt;
    if (simple_control) {
        const float share = std::min(1.0f, attitude_response * dt);
        pitch_ = ease(pitch_, stick.y * max_pitch, share);
        // Banking right is a negative roll about the nose.
        bank_ = ease(bank_, -stick.x * max_bank, share);
        return;
    }
    // Stops short of 90 degrees, where heading and bank would turn about the same axis.
    pitch_ = std::clamp(pitch_ + stick.y * pitch_rate * dt, -89.0f, 89.0f);
    // Wraps to -180..180, so rolls can go on: 190 becomes -170.
    bank_ = std::remainder(bank_ - stick.x * roll_rate * dt, 360.0f);
}

void FlightSystem::throttle(float dt) {
    const float target =
        forward_speed * (1.0f + speed_up_share * std::clamp(speed_up_, 0.0f, 1.0f));
    if (direct_velocity) {
        speed_ = target;
        return;
    }
    // The step is limited both ways: at 30 m/s² and 0.02 s, speed changes by at most 0.6.
    const float most = acceleration * dt;
    speed_ += std::clamp(target - speed_, -most, most);
}

}  // namespace velmaro
