#include "menus/DailyAwardHandler.hpp"

#include "menus/DailyRewardManager.hpp"
#include "menus/MenuActions.hpp"

namespace velmaro {

void DailyAwardHandler::ClaimAwardClicked() {
    if (SoundManager* s = menu::sound()) s->PlayClaimRewardSound();
    menu::add_coins(kAwardCoins);
    game_object().set_active(false);
    DailyRewardManager::AwardClaimed();
}

void DailyAwardHandler::playStampSound() {
    if (SoundManager* s = menu::sound()) s->PlayStampSound();
}

void DailyAwardHandler::playScrollSound() {
    if (SoundManager* s = menu::sound()) s->PlayScrollSound();
}

}  // namespace velmaro
