#pragma once
// An enemy character's hit points; its plain death counts as one kill.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class CharacterDamage : public engine::Component {
public:
    static inline engine::Event<> EnemyKilled;
};

}  // namespace velmaro
