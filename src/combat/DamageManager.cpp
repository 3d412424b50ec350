/*
 * Wears down HP and removes or hides the object when it runs out. ApplyDamage subtracts, passes a
 * player aircraft's remaining HP to the coordinator and calls Dead at zero or below, which runs
 * the FlightOnDead hooks, then the explosion, then the removal.
 */
#include "combat/DamageManager.hpp"

#include "combat/FlightOnDead.hpp"
#include "combat/PlayerAircraftController.hpp"
#include "engine/core/Scene.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

DamageManager* DamageManager::of(engine::GameObject& object) {
    for (engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (DamageManager* d = o->get_component<DamageManager>()) return d;
    }
    return nullptr;
}

void DamageManager::ApplyDamage(float damage, engine::GameObject* killer) {
    // Hits after death stop here, so the hooks and explosion do not run again.
    if (HP <= 0.0f) return;
    HP -= damage;
    if (game_object().get_component<PlayerAircraftController>() != nullptr) {
        if (GamePlayManager* coordinator = GamePlayManager::instance.get()) {
            // Comes before the death test, so the final value is reported too, and it can be
            // negative: 10 HP less 25 gives -15.
            coordinator->JethealthBar(HP);
        }
    }
    if (HP > 0.0f) return;
    GameConstants::reasonOfFailure = 1;
    Dead(killer);
}

void DamageManager::Dead(engine::GameObject* killer) {
    engine::GameObject& self = game_object();
    for (FlightOnDead* hook : self.get_components<FlightOnDead>()) hook->OnDead(killer);
    engine::Scene& s = scene();
    if (explosion) {
        engine::GameObject& blast =
            s.instantiate(explosion, self.transform().position(), self.transform().rotation());
        s.destroy(blast, kExplosionLife);
    }
    if (removeOnDead) {
        s.destroy(self);
    } else {
        self.set_active(false);
    }
}

}  // namespace velmaro
