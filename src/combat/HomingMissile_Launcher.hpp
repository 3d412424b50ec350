#pragma once
// A homing missile in flight; striking an enemy names the enemy and the missile, and the
// coordinator destroys the missile and applies the damage.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/GameObject.hpp"

namespace velmaro {

class HomingMissile_Launcher : public engine::Component {
public:
    static inline engine::Event<engine::GameObject&, HomingMissile_Launcher&> RocketFired;
};

}  // namespace velmaro
