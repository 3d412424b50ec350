#pragma once
// The robot's character controller. The coordinator reads its movement state and clears its
// stick input; flight, carrying and locomotion live here too.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

enum class BaseState { Base = 0, Climb = 1, Swim = 2, Fly = 3, Combat = 4, PhysX = 5 };

class HeroCtrl : public engine::Component {
public:
    // A take-off or landing request found the robot already in the requested state.
    static inline engine::Event<> RobotFlyingStopped;

    BaseState baseState = BaseState::Base;
    // Stick input of the current physics step.
    float h = 0.0f;
    float v = 0.0f;
    bool doCombat = false;

    bool PlayerState() const { return baseState == BaseState::Fly; }
};

}  // namespace velmaro
