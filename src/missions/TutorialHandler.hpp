#pragma once
// The controls tutorial of the first rescue: walk, touch pad, fly, land. It stops the robot
// between steps and reports its own end.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class TutorialHandler : public engine::Component {
public:
    static inline engine::Event<> DisableJoyStick;
    static inline engine::Event<> LevelCompleteHandler;
};

}  // namespace velmaro
