#pragma once
// An enemy character's hit points and its two deaths. An enemy with fewer than two ragdoll
// bodies dies the plain death, which counts as a kill: it drops its "Enemy" tag first, so
// weapons and tag searches pass it over from then on, then reports the kill. One with a
// ragdoll falls apart and counts for nothing.

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/animation/AnimationController.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/RigidBody.hpp"

namespace velmaro {

class CharacterDamage : public engine::Component {
public:
    static inline engine::Event<> EnemyKilled;

    static constexpr const char* kDeadTag = "Untagged";
    static constexpr std::size_t kRagdollBodies = 2;  // fewer means no ragdoll
    // A plain death leaves the deactivated enemy this long before it is removed.
    static constexpr float kRemoveDeadAfter = 2.0f;
    static constexpr float kRemoveRagdollAfter = 12.0f;
    static constexpr float kRemoveReplacementAfter = 10.0f;
    static constexpr float kRagdollKick = 4.0f;  // m/s given to each body as it goes limp

    float hitPoints = 100.0f;
    std::vector<engine::Ref<engine::RigidBody>> bodies;  // ragdoll bodies, kinematic while alive
    // The enemy's own death clip; when set the game's death sound plays in its place.
    std::shared_ptr<const engine::AudioClip> dieSound;
    engine::Template deadReplacement;
    engine::Ref<engine::AnimationController> animator;

    // Damage, attack direction, attacker position, attacker, caused by the player, explosion,
    // hit body, body force. An enemy at 0 hit points or below ignores it.
    void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                     engine::GameObject* attacker, bool isPlayer, bool isExplosion,
                     engine::RigidBody* hitBody, float bodyForce);

    bool dead() const { return hitPoints <= 0.0f; }
    bool has_ragdoll() const { return bodies.size() >= kRagdollBodies; }

    // The damage component of `object` or of its nearest parent that has one.
    static CharacterDamage* of(engine::GameObject& object);

private:
    void Die(const glm::vec3& attackDir);
    void PlainDeath();
    void RagdollDeath(const glm::vec3& attackDir);
    void stop_acting();
};

}  // namespace velmaro
