/*
 * Takes hits off an enemy's hit points and carries out its death. ApplyDamage subtracts, alerts
 * the EnemyController and, once the points run out, calls Die, which chooses RagdollDeath or
 * PlainDeath by the number of bodies. Both stop the enemy's mind and gun and schedule its removal,
 * but only the plain one changes the tag and raises EnemyKilled.
 */
#include "combat/CharacterDamage.hpp"

#include <glm/geometric.hpp>

#include "combat/EnemyController.hpp"
#include "combat/NPCAttack.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "gameplay/SoundManager.hpp"

namespace velmaro {

// The search starts at the object itself and climbs, so a hit on a child object finds the
// character above it.
CharacterDamage* CharacterDamage::of(engine::GameObject& object) {
    for (engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (CharacterDamage* d = o->get_component<CharacterDamage>()) return d;
    }
    return nullptr;
}

void CharacterDamage::ApplyDamage(float damage, const glm::vec3& attackDir,
                                  const glm::vec3& /*attackerPos*/,
                                  engine::GameObject* /*attacker*/, bool /*isPlayer*/,
                                  bool /*isExplosion*/, engine::RigidBody* /*hitBody*/,
                                  float /*bodyForce*/) {
    // A dead enemy waits some seconds for its removal; later hits must stop here or it would die
    // again. From 100 points, two hits of 60 leave 40 and then -20, and a third does nothing.
    if (hitPoints <= 0.0f) return;
    hitPoints -= damage;
    // Being shot gives the shooter away, seen or not.
    if (auto* mind = game_object().get_component<EnemyController>()) mind->Alert();
    if (hitPoints <= 0.0f) Die(attackDir);
}

void CharacterDamage::Die(const glm::vec3& attackDir) {
    if (has_ragdoll()) {
        RagdollDeath(attackDir);
    } else {
        PlainDeath();
    }
}

void CharacterDamage::stop_acting() {
    if (auto* mind = game_object().get_component<EnemyController>()) mind->Stop();
    if (auto* gun = game_object().get_component<NPCAttack>()) gun->set_enabled(false);
}

void CharacterDamage::PlainDeath() {
    engine::GameObject& self = game_object();
    // Untagged before anyone hears of the kill: nothing may take it for a live enemy again.
    self.set_tag(kDeadTag);
    // Listeners run while the enemy is still active and in place, before the replacement appears
    // and its components are stopped.
    EnemyKilled.raise();
    if (engine::AnimationController* a = animator.get()) {
        a->set_bool("Attacking", false);
        a->set_bool("Run", false);
        a->set_bool("Idle", true);
    }
    engine::Scene& s = scene();
    if (deadReplacement) {
        engine::GameObject& corpse = s.instantiate(deadReplacement, self.transform().position(),
                                                   self.transform().rotation());
        s.destroy(corpse, kRemoveReplacementAfter);
    }
    if (dieSound) {
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBlastSound();
    }
    stop_acting();
    // Hidden at once, though removal waits for kRemoveDeadAfter. The replacement is a separate
    // object with its own, longer delay, so it stays in sight.
    self.set_active(false);
    s.destroy(self, kRemoveDeadAfter);
}

void CharacterDamage::RagdollDeath(const glm::vec3& attackDir) {
    if (dieSound) {
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEnemyDieSound();
    }
    stop_acting();
    engine::GameObject& self = game_object();
    if (engine::AnimationController* a = animator.get()) a->set_enabled(false);
    // The standing body goes; the limbs take over.
    for (engine::Collider* c : self.get_components<engine::Collider>()) c->set_enabled(false);
    const float length = glm::length(attackDir);
    // A zero attack direction cannot be normalized; the bodies then get only the upward 0.6 and
    // the random spread.
    const glm::vec3 push = length > 1e-4f ? attackDir / length : glm::vec3(0.0f);
    for (const auto& ref : bodies) {
        engine::RigidBody* body = ref.get();
        if (body == nullptr) continue;
        // A kinematic body does not respond to forces, so this has to come before the kick.
        body->set_kinematic(false);
        // Drawn one by one: the order of a call's arguments differs between compilers.
        const float side = engine::Random::range(-0.5f, 0.5f);
        const float ahead = engine::Random::range(-0.5f, 0.5f);
        const glm::vec3 kick = push + glm::vec3(side, 0.6f, ahead);
        // VelocityChange ignores mass, so light and heavy limbs start alike. A push along z with
        // both draws at 0 gives (0, 2.4, 4) m/s.
        body->add_force(kick * kRagdollKick, engine::ForceMode::VelocityChange);
    }
    scene().destroy(self, kRemoveRagdollAfter);
}

}  // namespace velmaro
