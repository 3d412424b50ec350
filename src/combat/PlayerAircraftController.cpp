/*
 * Picks targets and pulls the trigger for the jet. Every kRescan seconds update() looks for the
 * nearest living enemy in each of two cones and keeps both results; in the frames between it fires
 * at those kept targets, reading their positions afresh. The rate of fire is left to
 * WeaponController, which refuses a launch that comes too early.
 */
#include "combat/PlayerAircraftController.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "combat/DamageManager.hpp"
#include "combat/WeaponController.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace velmaro {

engine::GameObject* PlayerAircraftController::nearest_in_cone(float cone, float range) const {
    const glm::vec3 from = transform().position();
    const glm::vec3 nose = transform().forward();
    // The cone is a half angle: 8 degrees gives a cosine of about 0.990, and a target whose
    // direction has a smaller dot product with the nose is outside it.
    const float least_cos = std::cos(glm::radians(cone));
    engine::GameObject* best = nullptr;
    float best_distance = range;
    for (engine::GameObject* e : scene().find_with_tag("Enemy")) {
        const DamageManager* d = e->get_component<DamageManager>();
        if (d == nullptr || d->dead()) continue;
        const glm::vec3 to = e->transform().position() - from;
        const float distance = glm::length(to);
        // best_distance starts at the range and shrinks with each find, so one test serves both as
        // range limit and as nearest so far. The lower bound keeps the division below away from
        // zero.
        if (distance > best_distance || distance < 1e-3f) continue;
        if (glm::dot(to / distance, nose) < least_cos) continue;
        best = e;
        best_distance = distance;
    }
    return best;
}

void PlayerAircraftController::update() {
    WeaponController* w = weapons.get();
    if (w == nullptr) return;
    rescan_ -= engine::Time::delta_time();
    if (rescan_ <= 0.0f) {
        sighted_ = nearest_in_cone(gunCone, gunRange);
        rocketLock_ = nearest_in_cone(rocketCone, rocketRange);
        rescan_ = kRescan;
    }
    if (engine::GameObject* lock = rocketLock_.get();
        lock != nullptr && w->ready(WeaponController::kRockets)) {
        // LaunchWeapon fires whichever weapon is current, so the switch has to come first. Rocket
        // and guns can both fire in one frame, since their waits are separate.
        w->SwitchWeapon(WeaponController::kRockets);
        w->LaunchWeapon(lock->transform().position(), lock);
    }
    if (engine::GameObject* aim = sighted_.get(); aim != nullptr && aim->active_in_hierarchy()) {
        w->SwitchWeapon(WeaponController::kBullets);
        w->LaunchWeapon(aim->transform().position());
    }
}

}  // namespace velmaro
