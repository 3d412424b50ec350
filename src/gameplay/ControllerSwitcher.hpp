#pragma once
// On a control group: showing the group hides the ground car's control set.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class ControllerSwitcher : public engine::Component {
public:
    engine::Ref<engine::GameObject> GroundCarControls;

    void on_enable() override {
        if (engine::GameObject* controls = GroundCarControls.get()) controls->set_active(false);
    }
};

}  // namespace velmaro
