#pragma once
// On a control group: showing the group hides the flying car's control set.

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace velmaro {

class ControllerSwitcherGC : public engine::Component {
public:
    engine::Ref<engine::GameObject> FlyingCarControls;

    void on_enable() override {
        if (engine::GameObject* controls = FlyingCarControls.get()) controls->set_active(false);
    }
};

}  // namespace velmaro
