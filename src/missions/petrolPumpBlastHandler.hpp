#pragma once
// The petrol-pump explosion: the blast, the damaged car and the pick-up spot; asks for the
// objective once the spot is revealed.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class petrolPumpBlastHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;
};

}  // namespace velmaro
