/*
 * Flies an enemy aircraft through a cycle of cruising, attacking and breaking off. think() runs
 * once per step: it ages the current mood, lets that mood's method give the orders, then bends the
 * heading back into the arena. A mood that ends calls the next one's method directly, so the new
 * orders take effect in the same step. in_mood_ times the attack and the break-off, while rest_
 * holds off the next attack.
 */
#include "platform/aircraft/DogfightAi.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Random.hpp"

namespace platform {

namespace {
glm::vec3 unit(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-4f ? v / len : fallback;
}

float degrees_between(const glm::vec3& a, const glm::vec3& b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float c = std::clamp(glm::dot(unit(a, {0, 0, 1}), unit(b, {0, 0, 1})), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}
}  // namespace

std::unique_ptr<AircraftAi> make_dogfight_ai(const AircraftAiSettings& settings) {
    return std::make_unique<DogfightAi>(settings);
}

DogfightAi::DogfightAi(const AircraftAiSettings& settings)
    : settings_(settings), waypoint_(settings.arena_center) {
    rest_ = engine::Random::range(settings_.rest_min, settings_.rest_max);
    pick_waypoint();
}

void DogfightAi::enter(AircraftMood mood) {
    mood_ = mood;
    in_mood_ = 0.0f;
}

void DogfightAi::pick_waypoint() {
    const float angle = engine::Random::range(0.0f, 6.2831853f);
    // The square root spreads points evenly over the disc instead of crowding the centre, and 0.8
    // keeps them off the rim: a draw of 0.25 with radius 500 gives 200.
    const float reach = settings_.arena_radius * std::sqrt(engine::Random::value()) * 0.8f;
    waypoint_ =
        settings_.arena_center + glm::vec3(std::cos(angle) * reach, 0.0f, std::sin(angle) * reach);
    // Stays 10 inside both altitude limits. If the band is narrower than 20, the max makes both
    // ends equal: limits 50 and 60 give 60.
    waypoint_.y = engine::Random::range(
        settings_.min_altitude + 10.0f,
        std::max(settings_.min_altitude + 10.0f, settings_.max_altitude - 10.0f));
}

glm::vec3 DogfightAi::keep_in_bounds(const glm::vec3& position, glm::vec3 heading) const {
    // Altitude is corrected first, so the turn for home below carries the corrected climb or dive
    // along.
    if (position.y < settings_.min_altitude) heading.y = std::max(heading.y, 0.45f);
    if (position.y > settings_.max_altitude) heading.y = std::min(heading.y, -0.3f);
    glm::vec3 out = position - settings_.arena_center;
    out.y = 0.0f;
    if (glm::length(out) > settings_.arena_radius) {
        // Outside the arena: swing back towards the middle, keeping the climb or dive.
        const glm::vec3 home = unit(-out, {0, 0, 1});
        heading = glm::vec3(home.x, heading.y, home.z);
    }
    return unit(heading, {0, 0, 1});
}

AircraftOrders DogfightAi::think(const AircraftSenses& s) {
    in_mood_ += s.delta_time;
    AircraftOrders o;
    switch (mood_) {
        case AircraftMood::Cruise:
            o = cruise(s);
            break;
        case AircraftMood::Attack:
            o = attack(s);
            break;
        case AircraftMood::BreakOff:
            o = break_off(s);
            break;
    }
    o.heading = keep_in_bounds(s.position, o.heading);
    // Read after the dispatch, so it reports the mood just entered if this step changed it.
    o.mood = mood_;
    return o;
}

AircraftOrders DogfightAi::cruise(const AircraftSenses& s) {
    // Falls only while cruising and may go below zero, so a rested aircraft attacks as soon as a
    // target comes within range.
    rest_ -= s.delta_time;
    if (s.has_target && rest_ <= 0.0f &&
        glm::distance(s.position, s.target) <= settings_.engage_range) {
        enter(AircraftMood::Attack);
        return attack(s);
    }
    if (glm::distance(s.position, waypoint_) <= kWaypointReached) pick_waypoint();
    AircraftOrders o;
    o.heading = unit(waypoint_ - s.position, s.forward);
    o.speed = settings_.cruise_speed;
    return o;
}

AircraftOrders DogfightAi::attack(const AircraftSenses& s) {
    const float distance = glm::distance(s.position, s.target);
    if (!s.has_target || distance <= settings_.break_off_distance ||
        in_mood_ >= settings_.attack_time) {
        // Away from the player and upwards, bent a little to one side or the other.
        glm::vec3 away = unit(s.position - s.target, -s.forward);
        // Turns the escape up to 60 degrees about the vertical and fixes the climb at 0.35. It is
        // drawn once and kept in away_, so the course does not jitter during the break-off.
        const float turn = glm::radians(engine::Random::range(-60.0f, 60.0f));
        away = glm::vec3(away.x * std::cos(turn) - away.z * std::sin(turn), 0.35f,
                         away.x * std::sin(turn) + away.z * std::cos(turn));
        away_ = unit(away, s.forward);
        enter(AircraftMood::BreakOff);
        return break_off(s);
    }
    // Lead pursuit: where the player will be by the time it gets there.
    const float closing = std::max(settings_.attack_speed, 1.0f);
    // The flight time is capped at 2 seconds: at distance 300 and speed 60 it would be 5, so a
    // target doing 40 is led by 80, not 200.
    const glm::vec3 lead = s.target + s.target_velocity * std::min(distance / closing, 2.0f);
    AircraftOrders o;
    o.heading = unit(lead - s.position, s.forward);
    o.speed = settings_.attack_speed;
    // Judged by where the nose points now and where the target is now, not by the lead point being
    // steered for.
    o.fire = distance <= settings_.fire_range &&
             degrees_between(s.forward, s.target - s.position) <= settings_.fire_cone;
    return o;
}

AircraftOrders DogfightAi::break_off(const AircraftSenses& s) {
    if (in_mood_ >= settings_.break_off_time) {
        // A fresh rest must be drawn before cruise runs, or the spent one would allow an attack at
        // once.
        rest_ = engine::Random::range(settings_.rest_min, settings_.rest_max);
        pick_waypoint();
        enter(AircraftMood::Cruise);
        return cruise(s);
    }
    AircraftOrders o;
    o.heading = away_;
    o.speed = settings_.attack_speed;
    return o;
}

}  // namespace platform
