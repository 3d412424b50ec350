#pragma once
// The robot battle of the arena: an opening cutscene, then waves of enemy robots; each wave
// sets the kill target.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class RobotBattleHandler : public engine::Component {
public:
    static inline engine::Event<int> SetEnemiesToKill;
    static inline engine::Event<> ShowLevelObjective;
};

}  // namespace velmaro
