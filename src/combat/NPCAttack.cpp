/*
 * Resolves an enemy's shot in a single call: Fire starts the wait that ready() reads, bends the
 * aim with spread(), walks the line's hits past the enemy's own parts and raises
 * ConsumePlayerHealth if the first hit left is the player. struck_object() settles whose hit it is
 * both for that filter and for the damage.
 */
#include "combat/NPCAttack.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/RigidBody.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/SoundManager.hpp"

namespace velmaro {

namespace {
constexpr int kFlashParticles = 4;
}  // namespace

bool NPCAttack::ready() const { return engine::Time::time() >= nextShot_; }

engine::GameObject* NPCAttack::struck_object(const engine::RaycastHit& hit) {
    if (engine::RigidBody* body = hit.body.get()) return &body->game_object();
    return hit.game_object();
}

// Climbs from the object through its parents, so the enemy itself and anything at any depth below
// it count as its own.
bool NPCAttack::is_own(const engine::GameObject& object) const {
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &game_object()) return true;
    }
    return false;
}

// A cone of `inaccuracy` degrees round the aim.
glm::vec3 NPCAttack::spread(const glm::vec3& direction) const {
    // With the default inaccuracy of 3, yaw stays within 3 degrees either way and pitch, being
    // halved, within 1.5.
    const float yaw = glm::radians(engine::Random::range(-inaccuracy, inaccuracy));
    const float pitch = glm::radians(engine::Random::range(-inaccuracy, inaccuracy) * 0.5f);
    glm::vec3 side = glm::cross(direction, glm::vec3(0.0f, 1.0f, 0.0f));
    // An aim straight up or down is parallel to the up axis, so the cross product is near zero and
    // normalising it could give NaN; the x axis stands in.
    if (glm::length(side) < 1e-4f) side = glm::vec3(1.0f, 0.0f, 0.0f);
    side = glm::normalize(side);
    glm::quat turn = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(pitch, side);
    return glm::normalize(turn * direction);
}

std::optional<engine::RaycastHit> NPCAttack::Fire(const glm::vec3& aim) {
    nextShot_ = engine::Time::span_end(engine::Time::time(), fireRate);
    const engine::GameObject* from = muzzle.get();
    const glm::vec3 origin = (from != nullptr ? *from : game_object()).transform().position();
    glm::vec3 direction = aim - origin;
    std::optional<engine::RaycastHit> struck;
    // An aim point on the muzzle itself gives no direction: no line is cast, yet the wait, flash
    // and sound still happen.
    if (glm::length(direction) > 1e-4f) {
        direction = spread(glm::normalize(direction));
        auto& physics = engine::PhysicsWorld::of(scene());
        for (engine::RaycastHit& hit : physics.raycast_all(origin, direction, range)) {
            engine::GameObject* object = struck_object(hit);
            // The body's object and the collider's can sit at different places in the hierarchy,
            // so both are tested. The loop stops at the first hit that passes, which relies on the
            // hits coming nearest first.
            if (object == nullptr || is_own(*object) || is_own(*hit.game_object())) continue;
            struck = hit;
            break;
        }
    }
    if (struck) {
        const float rolled = engine::Random::range(damage, 2.0f * damage);
        engine::GameObject* target = struck_object(*struck);
        if (target->compare_tag("Player") && target->get_component<HeroControllerExtension>()) {
            ConsumePlayerHealth.raise(rolled);
        }
    }
    if (engine::ParticleSystem* flash = muzzleFlash.get()) flash->emit(kFlashParticles);
    // The game's own shot sound, never the package's clip.
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEnemyFireSound();
    return struck;
}

}  // namespace velmaro
