#pragma once
// The ambulance that breaks down on its route; asks for the objective once the patient
// and the pick-up spot are revealed.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class AmbulanceHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;
};

}  // namespace velmaro
