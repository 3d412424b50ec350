#include "gameplay/OrbitCamera.hpp"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "gameplay/CameraClearance.hpp"

namespace velmaro {

void OrbitCamera::set_tilt_limits(int minY, int maxY) {
    minAngleY = minY;
    maxAngleY = maxY;
}

void OrbitCamera::snap_behind_target() {
    if (const engine::GameObject* t = target.get()) angle_h = t->transform().euler_angles().y;
    angle_v = std::clamp(angle_v, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));
    place(true);
}

void OrbitCamera::on_enable() { snap_behind_target(); }

void OrbitCamera::update() {
    const float dt = engine::Time::delta_time();
    const float turn = std::clamp(engine::Input::axis(kHorizontalAxis), -1.0f, 1.0f);
    // Dragging up lifts the view, which lowers the camera.
    const float tilt = std::clamp(engine::Input::axis(kVerticalAxis), -1.0f, 1.0f);
    angle_h += turn * horizontal_speed * dt;
    angle_v = std::clamp(angle_v - tilt * vertical_speed * dt, static_cast<float>(minAngleY),
                         static_cast<float>(maxAngleY));
    place(false);
}

void OrbitCamera::place(bool snap) {
    const engine::GameObject* t = target.get();
    if (t == nullptr) return;
    const glm::vec3 pivot = t->transform().position() + glm::vec3(0.0f, pivot_height, 0.0f);
    const glm::quat view = glm::angleAxis(glm::radians(angle_h), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(angle_v), glm::vec3(1, 0, 0));
    const glm::vec3 back = view * glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 right = view * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 over = pivot + right * CameraClearance::free_distance(
                                               scene(), pivot, pivot + right * shoulder, t,
                                               obstacle_mask, 0.0f);
    const float free = CameraClearance::free_distance(scene(), over, over + back * distance, t,
                                                      obstacle_mask, closest);
    // In at once when something is in the way, out again gently.
    if (snap || free < current_distance_) {
        current_distance_ = free;
    } else {
        current_distance_ =
            std::min(free, current_distance_ + return_speed * engine::Time::delta_time());
    }
    transform().set_position(over + back * current_distance_);
    transform().set_rotation(view);
}

}  // namespace velmaro
