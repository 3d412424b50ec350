#pragma once
// The spot where the person to rescue waits: the player's first entry reveals the destination
// and tells the coordinator to put the robot at the pick-up position.

#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class PickUpHandler : public engine::Component {
public:
    static inline engine::Event<> OnPickingPosition;

    engine::Ref<engine::GameObject> finalSpot;
    engine::Ref<engine::GameObject> mapPoint;
    bool once = false;
    // Scene bindings called, in order, after the spot's own steps (boarding a vehicle).
    std::vector<engine::Binding> reached;

    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace velmaro
