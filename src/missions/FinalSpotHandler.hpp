#pragma once
// The destination of a rescue: reaching it with the person completes the level.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class FinalSpotHandler : public engine::Component {
public:
    static inline engine::Event<> LevelCompleteHandler;
};

}  // namespace velmaro
