#pragma once
// The car-crash incident: the hit car, the crash and the injured driver; asks for the
// objective once the wreck is revealed.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class AccidentHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;
};

}  // namespace velmaro
