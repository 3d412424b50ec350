#pragma once
// An enemy aircraft's death hook: shot down by the player's aircraft it counts as a kill,
// shot down by anything else it does not.

#include "combat/FlightOnDead.hpp"

namespace velmaro {

class EnemyDead : public FlightOnDead {
public:
    void OnDead(engine::GameObject* killer) override;

    // The killer, or one of its children, is the player's aircraft.
    static bool is_players(const engine::GameObject* killer);

private:
    bool counted_ = false;
};

}  // namespace velmaro
