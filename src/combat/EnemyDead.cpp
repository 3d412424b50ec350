/*
 * Turns a death report into at most one GamePlayManager::EnemyDied call, made only when the killer
 * or a child of it carries a PlayerAircraftController.
 */
#include "combat/EnemyDead.hpp"

#include "combat/PlayerAircraftController.hpp"
#include "gameplay/GamePlayManager.hpp"

namespace velmaro {

bool EnemyDead::is_players(const engine::GameObject* killer) {
    return killer != nullptr &&
           killer->get_component_in_children<PlayerAircraftController>(true) != nullptr;
}

void EnemyDead::OnDead(engine::GameObject* killer) {
    if (counted_ || !is_players(killer)) return;
    counted_ = true;
    GamePlayManager::EnemyDied();
}

}  // namespace velmaro
