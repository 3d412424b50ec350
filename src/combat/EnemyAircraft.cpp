#include "combat/EnemyAircraft.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "combat/PlayerAircraftController.hpp"
#include "combat/WeaponController.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace velmaro {

namespace {
struct Cache {
    const engine::Scene* scene = nullptr;
    std::int64_t frame = -1;
    engine::Ref<engine::GameObject> aircraft;
};
Cache& cache() {
    static Cache c;
    return c;
}
// Turns `from` towards `to` by at most `most` radians, on the great circle between them; a
// heading straight away from the wanted one turns level, as a pilot would come round.
glm::vec3 turn_towards(const glm::vec3& from, const glm::vec3& to, float most) {
    const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
    if (angle <= 1e-4f) return from;
    if (angle <= most) return to;
    glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-4f) {
        axis = std::abs(from.y) < 0.99f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    }
    return glm::normalize(glm::angleAxis(most, glm::normalize(axis)) * from);
}
}  // namespace

engine::GameObject* EnemyAircraft::player_aircraft(engine::Scene& scene) {
    Cache& c = cache();
    const std::int64_t frame = engine::Time::frame_count();
    if (c.scene == &scene && c.frame == frame) return c.aircraft.get();
    auto* jet = scene.find_component<PlayerAircraftController>();
    c = {&scene, frame,
         jet != nullptr ? engine::Ref<engine::GameObject>(jet->game_object())
                        : engine::Ref<engine::GameObject>()};
    return c.aircraft.get();
}

void EnemyAircraft::start() {
    pilot_ = platform::make_dogfight_ai(settings);
    heading_ = transform().forward();
}

void EnemyAircraft::update() {
    if (!pilot_) return;
    const float dt = engine::Time::delta_time();
    engine::GameObject* target = player_aircraft(scene());
    platform::AircraftSenses senses;
    senses.position = transform().position();
    senses.forward = heading_;
    senses.delta_time = dt;
    senses.has_target = target != nullptr;
    if (target != nullptr) {
        senses.target = target->transform().position();
        if (trackedTarget_ && dt > 0.0f)
            senses.target_velocity = (senses.target - lastTarget_) / dt;
        lastTarget_ = senses.target;
    }
    trackedTarget_ = target != nullptr;
    const platform::AircraftOrders orders = pilot_->think(senses);
    fly(orders, dt);
    WeaponController* guns = weapons.get();
    if (orders.fire && target != nullptr && guns != nullptr) {
        guns->SwitchWeapon(WeaponController::kBullets);
        guns->LaunchWeapon(target->transform().position());
    }
}

// The pilot pulls out of a dive below the floor and a climb above the ceiling, but its turn
// takes time: the aircraft levels off at its limits rather than fly through them.
void EnemyAircraft::keep_to_altitudes(engine::Transform& t) {
    glm::vec3 p = t.position();
    const float lowest = settings.min_altitude;
    const float highest = std::max(settings.min_altitude, settings.max_altitude);
    if (p.y >= lowest && p.y <= highest) return;
    p.y = std::clamp(p.y, lowest, highest);
    t.set_position(p);
    const bool into_limit = p.y == lowest ? heading_.y < 0.0f : heading_.y > 0.0f;
    if (!into_limit) return;
    const glm::vec3 level(heading_.x, 0.0f, heading_.z);
    if (glm::length(level) > 1e-4f) heading_ = glm::normalize(level);
}

float EnemyAircraft::yaw_of(const glm::vec3& heading) {
    // Bit for bit: the two zeros give opposite yaws behind the aircraft.
    if (!hasYaw_ || std::memcmp(&heading, &yawHeading_, sizeof heading) != 0) {
        yawHeading_ = heading;
        yaw_ = std::atan2(heading.x, heading.z);
        hasYaw_ = true;
    }
    return yaw_;
}

void EnemyAircraft::fly(const platform::AircraftOrders& orders, float dt) {
    const glm::vec3 before = heading_;
    heading_ = turn_towards(heading_, orders.heading, glm::radians(turnRate) * dt);
    // Bank into the turn: its side is the sign of the yaw change.
    const float from_yaw = yaw_of(before);
    const float yaw = yaw_of(heading_) - from_yaw;
    const float rate = dt > 0.0f ? std::remainder(yaw, 6.2831853f) / dt : 0.0f;
    const float want_bank = std::clamp(-glm::degrees(rate) * 0.8f, -kMostBank, kMostBank);
    bank_ += (want_bank - bank_) * std::min(1.0f, dt * 3.0f);
    engine::Transform& t = transform();
    t.translate(heading_ * orders.speed * dt);
    keep_to_altitudes(t);
    const glm::quat look = glm::quatLookAtLH(heading_, glm::vec3(0.0f, 1.0f, 0.0f));
    t.set_rotation(look * glm::angleAxis(glm::radians(bank_), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace velmaro
