#pragma once
// The living part of the main menu: the welcome-bonus check and the backdrop's short show
// of the robot turning into the flying car.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class MainMenuLive : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;

    static constexpr const char* kWelcomeBonusKey = "welcomeBonus";
    static constexpr float kOpeningShot = 7.0f;
    static constexpr float kConversion = 1.5f;
    static constexpr float kFlight = 6.0f;
    static constexpr float kLevelledOut = 3.0f;

    Group converter;
    Group groundcam;
    Group flyingcar;
    Group welcome_bonus;

    void start() override;

private:
    engine::Sequence Backdrop();
};

}  // namespace velmaro
