#pragma once
// The player's jet death hook: when the aircraft carrying it is destroyed, the level fails.
// The aircraft's damage handling has already set the failure reason.

#include "combat/FlightOnDead.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class GpUiManager;

class PlayerDead : public FlightOnDead {
public:
    engine::Ref<GpUiManager> gpUiManager;

    // Called by the aircraft's damage handling with the killer, which may be gone already.
    void OnDead(engine::GameObject* killer) override;
};

}  // namespace velmaro
