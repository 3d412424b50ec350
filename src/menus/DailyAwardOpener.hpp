#pragma once
// Ties the daily-reward timer's claim moment to the daily-award dialog: while the main menu
// is up, a claimable reward opens the dialog.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class DailyAwardOpener : public engine::Component {
public:
    engine::Ref<engine::GameObject> dailyAwardDialogue;

    void on_enable() override;
    void on_disable() override;

private:
    void Open();

    engine::Subscription claimReward_;
};

}  // namespace velmaro
