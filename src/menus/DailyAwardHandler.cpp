/*
 * Pays out the award, closes the dialog and clears the saved claim through DailyRewardManager.
 */
#include "menus/DailyAwardHandler.hpp"

#include "menus/DailyRewardManager.hpp"
#include "menus/MenuActions.hpp"
#include "state/CoinBalance.hpp"

namespace velmaro {

void DailyAwardHandler::ClaimAwardClicked() {
    if (SoundManager* s = menu::sound()) s->PlayClaimRewardSound();
    CoinBalance::add(kAwardCoins);
    game_object().set_active(false);
    // Without this the pending flag stays 1 and the next main-scene load announces the same award
    // again.
    DailyRewardManager::AwardClaimed();
}

void DailyAwardHandler::playStampSound() {
    if (SoundManager* s = menu::sound()) s->PlayStampSound();
}

void DailyAwardHandler::playScrollSound() {
    if (SoundManager* s = menu::sound()) s->PlayScrollSound();
}

}  // namespace velmaro
