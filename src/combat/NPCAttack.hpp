#pragma once
// An enemy's attack on the robot; each hit reports its damage.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class NPCAttack : public engine::Component {
public:
    static inline engine::Event<float> ConsumePlayerHealth;
};

}  // namespace velmaro
