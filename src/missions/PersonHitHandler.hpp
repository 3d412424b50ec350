#pragma once
// The street accident that opens a rescue: a pedestrian is hit and the pick-up spot
// appears; asks for the objective at its end.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class PersonHitHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;
};

}  // namespace velmaro
