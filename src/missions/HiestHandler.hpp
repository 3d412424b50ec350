#pragma once
// The robbery incident: reveals the criminals and asks for the objective at once.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class HiestHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;
};

}  // namespace velmaro
