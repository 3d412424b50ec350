/*
 * Holds the claim subscription from on_enable until on_disable resets it, so a claim raised while
 * this component is disabled opens no dialog.
 */
#include "menus/DailyAwardOpener.hpp"

#include "engine/core/Binding.hpp"
#include "menus/DailyRewardManager.hpp"
#include "menus/MenuActions.hpp"

namespace velmaro {

void DailyAwardOpener::on_enable() {
    claimReward_ = DailyRewardManager::OnClaimReward.subscribe(
        engine::weak_call(*this, [](DailyAwardOpener& o) { o.Open(); }));
}

void DailyAwardOpener::on_disable() { claimReward_.reset(); }

void DailyAwardOpener::Open() { menu::set_active(dailyAwardDialogue, true); }

}  // namespace velmaro
