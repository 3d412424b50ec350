#pragma once
// One minigun barrel. The gun never decides damage: it names the enemy its line hits and the
// coordinator applies the damage before the raise returns.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/GameObject.hpp"

namespace velmaro {

class MiniGun_FireScript_Handler : public engine::Component {
public:
    static inline engine::Event<engine::GameObject&> GunBulletsFired;
    // The robot camera's vertical limits (minimum, maximum) in whole degrees.
    static inline engine::Event<int, int> SetYAxis;
};

}  // namespace velmaro
