#pragma once
// An aircraft's hit points. The game adds two steps to the package's damage: each hit on the
// player's jet (the one carrying PlayerAircraftController) lowers the coordinator's jet
// health bar while the jet still holds out, and any aircraft running out of hit points marks
// the failure reason "health ran out". At zero the aircraft's death hooks are told the killer
// and the aircraft goes up in an explosion.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"

namespace velmaro {

class DamageManager : public engine::Component {
public:
    static constexpr float kExplosionLife = 4.0f;

    float HP = 100.0f;
    engine::Template explosion;
    // Enemies are removed; the player's jet is only switched off, as the scene refers to it.
    bool removeOnDead = true;

    void ApplyDamage(float damage, engine::GameObject* killer);
    bool dead() const { return HP <= 0.0f; }

    // The damage component of `object` or of its nearest parent that has one.
    static DamageManager* of(engine::GameObject& object);

private:
    void Dead(engine::GameObject* killer);
};

}  // namespace velmaro
