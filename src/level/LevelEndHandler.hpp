#pragma once
// The level-end dialogs' buttons and the revive offer's reward receiver. Next, restart and
// home set the navigation flags and ask the coordinator to reload the main scene.

#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "services/RewardedVideoListenrer.hpp"

namespace velmaro {

class LevelEndHandler : public engine::Component, public RewardedVideoListenrer {
public:
    using Group = engine::Ref<engine::GameObject>;
    using NextButtonPressed = std::function<void()>;
    using RestartButtonPressed = std::function<void()>;

    static inline engine::Event<> OnNextPressed;
    static inline engine::Event<> OnRestartPressed;

    static constexpr float kTimerAfterRevive = 0.5f;

    Group revive_dilog;
    Group levelFailDialogue;
    engine::Ref<engine::Image> timeFiller;
    engine::Ref<engine::Image> reviveFiller;
    // Scene data: the revive reward also resumes the HUD, so the level goes on at once.
    bool resumeAfterReward = false;

    void start() override;

    void NextClicked();
    void RestartClicked();
    void HomeClicked();
    void WatchVideoClicked();
    void RewardedVideoComplete() override;
};

}  // namespace velmaro
