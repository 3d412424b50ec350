#include "combat/EnemyAircraft.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "combat/PlayerAircraftController.hpp"
#include "combat/WeaponController.hpp"
#include "engine/Scene.hpp"
#include "engine/Time.hpp"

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

void EnemyAircraft::fly(const platform::AircraftOrders& orders, float dt) {
    const glm::vec3 want = orders.heading;
    const float angle = std::acos(std::clamp(glm::dot(heading_, want), -1.0f, 1.0f));
    const float most = glm::radians(turnRate) * dt;
    const glm::vec3 before = heading_;
    if (angle > 1e-4f) {
        heading_ = angle <= most ? want : glm::normalize(glm::mix(heading_, want, most / angle));
    }
    // Bank into the turn: its side is the sign of the yaw change.
    const float yaw = std::atan2(heading_.x, heading_.z) - std::atan2(before.x, before.z);
    const float rate = dt > 0.0f ? std::remainder(yaw, 6.2831853f) / dt : 0.0f;
    const float want_bank = std::clamp(-glm::degrees(rate) * 0.8f, -kMostBank, kMostBank);
    bank_ += (want_bank - bank_) * std::min(1.0f, dt * 3.0f);
    engine::Transform& t = transform();
    t.translate(heading_ * orders.speed * dt);
    const glm::quat look = glm::quatLookAtLH(heading_, glm::vec3(0.0f, 1.0f, 0.0f));
    t.set_rotation(look * glm::angleAxis(glm::radians(bank_), glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace velmaro
