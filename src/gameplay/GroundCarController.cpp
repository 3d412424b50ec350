#include "gameplay/GroundCarController.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"

namespace velmaro {

namespace {
// Up vectors this far from the vertical, at a crawl, count as tipped over.
constexpr float kTippedUp = 0.35f;
constexpr float kTippedSpeed = 1.5f;
constexpr float kRightingLift = 1.0f;
}  // namespace

void GroundCarController::awake() { car_ = game_object().get_component<platform::CarPhysics>(); }

// A car that reappears (out of the morph, back from the jet) starts at rest, not with the
// speed it had when it was put away.
void GroundCarController::on_enable() {
    if (platform::CarPhysics* car = car_.get()) car->halt();
    tipped_ = 0.0f;
}

void GroundCarController::update() {
    platform::CarPhysics* car = car_.get();
    if (car == nullptr) return;
    car->set_controls(
        controls_for(engine::Input::axis(kSteerAxis), engine::Input::axis(kPedalAxis)));
    right_if_tipped(engine::Time::delta_time());
}

platform::CarControls GroundCarController::controls_for(float steer, float pedal) const {
    platform::CarControls c;
    c.steering = std::clamp(steer, -1.0f, 1.0f);
    pedal = std::clamp(pedal, -1.0f, 1.0f);
    const float speed = car_.get() != nullptr ? car_->speed() : 0.0f;
    if (pedal < 0.0f && speed > reverse_below) {
        c.brake = -pedal;
    } else {
        c.throttle = pedal;
    }
    return c;
}

void GroundCarController::right_if_tipped(float dt) {
    const platform::CarPhysics* car = car_.get();
    const bool tipped = transform().up().y < kTippedUp && std::abs(car->speed()) < kTippedSpeed;
    tipped_ = tipped ? tipped_ + dt : 0.0f;
    if (tipped_ < right_after) return;
    const float yaw = transform().euler_angles().y;
    transform().set_position(transform().position() + glm::vec3(0.0f, kRightingLift, 0.0f));
    transform().set_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
    car_->halt();
    tipped_ = 0.0f;
}

}  // namespace velmaro
