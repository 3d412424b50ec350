#pragma once
// An enemy's gun. Each shot is a line cast from the muzzle with a little spread; what it
// strikes first (its own body aside) takes a hit rolled from `damage` to twice that, which
// reaches the robot as ConsumePlayerHealth. Every shot sounds, hit or miss.

#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace velmaro {

class NPCAttack : public engine::Component {
public:
    static inline engine::Event<float> ConsumePlayerHealth;

    float damage = 2.0f;                     // base damage of one shot
    float fireRate = 0.8f;                   // seconds between shots
    float range = 45.0f;                     // metres
    float inaccuracy = 3.0f;                 // degrees of spread either way
    engine::Ref<engine::GameObject> muzzle;  // where shots leave; the enemy's own object if unset
    engine::Ref<engine::ParticleSystem> muzzleFlash;

    // Ready for the next shot.
    bool ready() const;
    // Shoots towards `aim` at once (the fire rate is the caller's to keep, through ready()).
    // Returns what the shot struck, if anything.
    std::optional<engine::RaycastHit> Fire(const glm::vec3& aim);

    // The object a hit counts against: the body's object, else the collider's.
    static engine::GameObject* struck_object(const engine::RaycastHit& hit);

private:
    glm::vec3 spread(const glm::vec3& direction) const;
    bool is_own(const engine::GameObject& object) const;

    double nextShot_ = 0.0;
};

}  // namespace velmaro
