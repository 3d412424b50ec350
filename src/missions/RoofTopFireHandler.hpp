#pragma once
// The building fire: ambulance and fire engine arrive and the trapped person is revealed;
// asks for the objective at the end.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class RoofTopFireHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;
};

}  // namespace velmaro
