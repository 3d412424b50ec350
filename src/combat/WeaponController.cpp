/*
 * Fires the weapon selected by CurrentWeapon and keeps a separate wait for each entry in weapons.
 * LaunchWeapon checks ready(), starts the wait, then hands over to fire_round(), which settles its
 * hit at once along a line, or to fire_rocket(), which creates a projectile and passes it the
 * shooter, target, damage and speed. Callers choose with SwitchWeapon before they launch.
 */
#include "combat/WeaponController.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "combat/AircraftRocket.hpp"
#include "combat/DamageManager.hpp"
#include "combat/NPCAttack.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"

namespace velmaro {

namespace {
constexpr int kTracerParticles = 3;

// Turns the direction by two independent random angles, about an up and a side axis square to it.
// A vertical direction has no usable cross product with the up axis, so the x axis serves as side.
glm::vec3 scatter(const glm::vec3& direction, float degrees) {
    glm::vec3 side = glm::cross(direction, glm::vec3(0.0f, 1.0f, 0.0f));
    if (glm::length(side) < 1e-4f) side = glm::vec3(1.0f, 0.0f, 0.0f);
    side = glm::normalize(side);
    const glm::vec3 up = glm::cross(side, direction);
    const float a = glm::radians(engine::Random::range(-degrees, degrees));
    const float b = glm::radians(engine::Random::range(-degrees, degrees));
    return glm::normalize(glm::angleAxis(a, up) * glm::angleAxis(b, side) * direction);
}

// True for the root itself as well as for anything below it.
bool within(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &root) return true;
    }
    return false;
}
}  // namespace

// An index outside the list is ignored and the current weapon stays selected.
void WeaponController::SwitchWeapon(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < weapons.size()) CurrentWeapon = index;
}

bool WeaponController::ready(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= weapons.size()) return false;
    const auto i = static_cast<std::size_t>(index);
    // nextShot_ is sized at the first launch, so an index beyond its end belongs to a weapon that
    // has not fired yet and counts as ready.
    return i >= nextShot_.size() || engine::Time::time() >= nextShot_[i];
}

glm::vec3 WeaponController::origin() const {
    const engine::GameObject* m = muzzle.get();
    return (m != nullptr ? *m : game_object()).transform().position();
}

bool WeaponController::LaunchWeapon(const glm::vec3& aim, engine::GameObject* lock) {
    // Also turns away an index outside the list, which the indexing below depends on.
    if (!ready(CurrentWeapon)) return false;
    const auto i = static_cast<std::size_t>(CurrentWeapon);
    const AircraftWeapon& w = weapons[i];
    // Grows to match weapons; new entries get 0, and existing waits are kept.
    if (nextShot_.size() < weapons.size()) nextShot_.resize(weapons.size(), 0.0);
    nextShot_[i] = engine::Time::span_end(engine::Time::time(), w.interval);
    const glm::vec3 from = origin();
    if (w.kind == AircraftWeapon::Kind::Bullets) {
        fire_round(w, from, aim);
    } else {
        fire_rocket(w, from, aim, lock);
    }
    if (engine::SoundPlayer* s = fireSound.get()) s->play_one_shot(nullptr, 0.6f);
    return true;
}

void WeaponController::fire_round(const AircraftWeapon& w, const glm::vec3& from,
                                  const glm::vec3& aim) {
    // The tracer shows even if the aim point lies on the muzzle and no line is cast.
    if (engine::ParticleSystem* t = tracer.get()) t->emit(kTracerParticles);
    glm::vec3 d = aim - from;
    if (glm::length(d) < 1e-4f) return;
    d = scatter(glm::normalize(d), w.spread);
    auto& physics = engine::PhysicsWorld::of(scene());
    for (const engine::RaycastHit& hit : physics.raycast_all(from, d, w.range)) {
        engine::GameObject* struck = NPCAttack::struck_object(hit);
        // Parts of the firing aircraft are passed over, so a muzzle inside its own collider does
        // not stop the round.
        if (struck == nullptr || within(*struck, game_object())) continue;
        // Something without a DamageManager takes no damage but still ends the round.
        if (DamageManager* target = DamageManager::of(*struck)) {
            target->ApplyDamage(w.damage, &game_object());
        }
        return;  // the first thing in the way stops the round
    }
}

void WeaponController::fire_rocket(const AircraftWeapon& w, const glm::vec3& from,
                                   const glm::vec3& aim, engine::GameObject* lock) {
    if (!w.projectile) return;
    glm::vec3 d = aim - from;
    // With the aim on the muzzle there is nothing to normalise, so the rocket leaves along the
    // nose.
    if (glm::length(d) < 1e-4f) d = transform().forward();
    engine::Scene& s = scene();
    engine::GameObject& rocket =
        s.instantiate(w.projectile, from, glm::quatLookAtLH(glm::normalize(d), {0, 1, 0}));
    // The weapon's figures replace whatever the template carried; lock may be null.
    if (auto* r = rocket.get_component<AircraftRocket>()) {
        r->shooter = game_object();
        r->target = lock;
        r->damage = w.damage;
        r->speed = w.rocketSpeed;
    }
}

}  // namespace velmaro
