#pragma once
// Ties the daily-reward timer's claim moment to the daily-award dialog: while the main menu
// is up, a claimable reward opens the dialog.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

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
