#pragma once
// On a control group: showing the group hides the flying car's control set.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class ControllerSwitcherGC : public engine::Component {
public:
    engine::Ref<engine::GameObject> FlyingCarControls;

    void on_enable() override {
        if (engine::GameObject* controls = FlyingCarControls.get()) controls->set_active(false);
    }
};

}  // namespace velmaro
