#pragma once
// The spot where the person to rescue waits: the player's first entry reveals the destination
// and tells the coordinator to put the robot at the pick-up position.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class PickUpHandler : public engine::Component {
public:
    static inline engine::Event<> OnPickingPosition;
};

}  // namespace velmaro
