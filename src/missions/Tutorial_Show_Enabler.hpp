#pragma once
// The transform hint: the player's car is held still in a zone while the transform control
// plays its attention animation. Converting after that marks the tutorial as done and lets
// the car go.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class Tutorial_Show_Enabler : public engine::Component {
public:
    static constexpr const char* kDoneKey = "Tutorial_Done";
    static constexpr const char* kCarRootTag = "PlayerCar";

    engine::Ref<engine::GameObject> transformButton;  // carries an animation controller
    engine::Ref<engine::GameObject> car;              // carries a rigid body

    void on_enable() override;
    void start() override;
    void on_disable() override;
    void on_trigger_enter(engine::GameObject& other) override;

private:
    void converted();

    bool stoppedCar_ = false;
    std::vector<engine::Subscription> subs_;
};

}  // namespace velmaro
