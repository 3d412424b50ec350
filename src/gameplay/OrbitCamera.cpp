/*
 * Orbits the target by two angles, which update changes from the drag axes and place turns into a
 * position and rotation. Candidate places over either shoulder are measured until one stands
 * body_margin clear of the target's body box. The chosen lift, side and distance are remembered,
 * and the next frame eases back from them unless it snaps.
 */
#include "gameplay/OrbitCamera.hpp"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "gameplay/CameraClearance.hpp"

namespace velmaro {

// Only stores the limits; angle_v is brought inside them by the next update or snap. Equal limits,
// such as 5 and 5, lock the tilt.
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
    if (target.get() == nullptr) return;
    const glm::quat view = glm::angleAxis(glm::radians(angle_h), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(angle_v), glm::vec3(1, 0, 0));
    Placement chosen = clear_of_body(view, snap);
    // Down again gently: a higher place on the same shoulder is kept while it stays clear.
    if (!snap && chosen.side == side_ && chosen.lift < lift_) {
        // With lift_ at 0.8, a needed lift of 0.2 and a lower_speed of 1, a 0.02 s step tries
        // 0.78. If that height isn't clear, the lower place is taken at once.
        const float held = std::max(chosen.lift, lift_ - lower_speed * engine::Time::delta_time());
        const Placement higher = placement(view, side_, held, snap);
        if (higher.clearance >= body_margin) chosen = higher;
    }
    // Written only after the choice is made, so that all candidates ease from the same previous
    // distance.
    current_distance_ = chosen.distance;
    lift_ = chosen.lift;
    side_ = chosen.side;
    transform().set_position(chosen.at);
    transform().set_rotation(view);
}

OrbitCamera::Placement OrbitCamera::clear_of_body(const glm::quat& view, bool snap) const {
    constexpr int kLiftSteps = 8;
    Placement furthest;
    furthest.clearance = -1e9f;
    // Tries the lowest lift first and side 1 before side -1 at each height, so the camera rises no
    // more than needed. If none of the 18 places is clear enough, the one with the largest
    // clearance is used.
    for (int step = 0; step <= kLiftSteps; ++step) {
        const float lift = rise * static_cast<float>(step) / kLiftSteps;
        for (const float side : {1.0f, -1.0f}) {
            const Placement p = placement(view, side, lift, snap);
            if (p.clearance >= body_margin) return p;
            if (p.clearance > furthest.clearance) furthest = p;
        }
    }
    return furthest;
}

OrbitCamera::Placement OrbitCamera::placement(const glm::quat& view, float side, float lift,
                                              bool snap) const {
    const engine::GameObject& t = *target.get();
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 base = t.transform().position() + up * pivot_height;
    auto room = [&](const glm::vec3& from, const glm::vec3& to, float least) {
        return CameraClearance::free_distance(scene(), from, to, &t, obstacle_mask, least);
    };
    Placement p;
    p.side = side;
    // Can be less than the lift asked for when something overhead leaves less room.
    p.lift = lift > 0.0f ? room(base, base + up * lift, 0.0f) : 0.0f;
    const glm::vec3 pivot = base + up * p.lift;
    const glm::vec3 right = view * glm::vec3(side, 0.0f, 0.0f);
    const glm::vec3 back = view * glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 over = pivot + right * room(pivot, pivot + right * shoulder, 0.0f);
    const float free = room(over, over + back * distance, closest);
    // In at once when something is in the way, out again gently.
    p.distance = snap || free < current_distance_
                     ? free
                     : std::min(free, current_distance_ + return_speed * engine::Time::delta_time());
    p.at = over + back * p.distance;
    p.clearance = body_clearance(p.at);
    return p;
}

float OrbitCamera::body_clearance(const glm::vec3& point) const {
    const engine::GameObject* t = target.get();
    if (t == nullptr) return 1e9f;
    const glm::vec3 local =
        glm::inverse(t->transform().rotation()) * (point - t->transform().position());
    return box_clearance(local, body_min, body_max);
}

// Signed distance to the box: positive outside, negative inside by the depth to the nearest face.
// For a box from -1 to 1 on each axis, (2, 0, 0) gives 1 and (0.7, 0, 0) gives -0.3, so a
// shallower overlap still ranks above a deeper one.
float OrbitCamera::box_clearance(const glm::vec3& local, const glm::vec3& lo, const glm::vec3& hi) {
    const glm::vec3 outside = glm::max(glm::max(lo - local, local - hi), 0.0f);
    if (outside != glm::vec3(0.0f)) return glm::length(outside);
    const glm::vec3 inside = glm::min(local - lo, hi - local);
    return -std::min({inside.x, inside.y, inside.z});
}

}  // namespace velmaro
