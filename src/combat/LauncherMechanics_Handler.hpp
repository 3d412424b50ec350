#pragma once
// The robot's rocket launcher: fires a homing missile and reports when it is spent and when
// it has recharged.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class LauncherMechanics_Handler : public engine::Component {
public:
    // False when a missile is fired, true once the launcher has recharged.
    static inline engine::Event<bool> SetRocketButton;
};

}  // namespace velmaro
