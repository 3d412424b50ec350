/*
 * Steers a rocket and ends it. update adds up the flight time, checks the fuse, turns the nose
 * towards the target and moves along it; detonate deals the damage, leaves the explosion and
 * destroys the rocket. Only the fuse passes a victim, so the ground and burn-out endings apply no
 * damage here.
 */
#include "combat/AircraftRocket.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "combat/DamageManager.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace velmaro {

void AircraftRocket::update() {
    if (spent_) return;
    const float dt = engine::Time::delta_time();
    flown_ += dt;
    engine::Transform& t = transform();
    engine::GameObject* aim = target.get();
    if (aim != nullptr && aim->active_in_hierarchy()) {
        const glm::vec3 to = aim->transform().position() - t.position();
        // Tested before the direction is normalized, so its length cannot be zero there.
        if (glm::length(to) <= kFuse) {
            detonate(aim);
            return;
        }
        // Turn towards the target by no more than the turn rate allows this frame.
        const glm::vec3 want = glm::normalize(to);
        const glm::vec3 have = t.forward();
        const float angle = std::acos(std::clamp(glm::dot(want, have), -1.0f, 1.0f));
        // At 60 frames a second this is about 2.3 degrees, so a target 23 degrees off gets a mix
        // of about 0.1. An angle of zero takes the direct branch and never divides.
        const float most = glm::radians(kTurnRate) * dt;
        const glm::vec3 dir =
            angle <= most ? want : glm::normalize(glm::mix(have, want, most / angle));
        t.set_rotation(glm::quatLookAtLH(dir, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    t.translate(t.forward() * speed * dt);
    if (t.position().y <= 0.0f || flown_ >= kBurnTime) detonate(nullptr);
}

void AircraftRocket::detonate(engine::GameObject* victim) {
    // Set first, so another update before the object is gone cannot set it off twice.
    spent_ = true;
    if (victim != nullptr) {
        if (DamageManager* d = DamageManager::of(*victim)) d->ApplyDamage(damage, shooter.get());
    }
    engine::Scene& s = scene();
    if (explosion) {
        engine::GameObject& blast =
            s.instantiate(explosion, transform().position(), transform().rotation());
        s.destroy(blast, kExplosionLife);
    }
    s.destroy(game_object());
}

}  // namespace velmaro
