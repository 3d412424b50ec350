/*
 * Answers the rating offer: rating and refusing for good both store the flag that MainMenuHandler
 * checks before it offers, while "not now" leaves the flag alone, so the start count can bring the
 * dialog back.
 */
#include "menus/RateUsHandler.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "menus/MainMenuHandler.hpp"
#include "menus/MenuActions.hpp"
#include "services/AdsUtility.hpp"

namespace velmaro {

void RateUsHandler::RateUsClicked() {
    menu::click_sound();
    engine::Prefs::set_int(MainMenuHandler::kRateUsKey, 1);
    AdsUtility::openRateApp();
    game_object().set_active(false);
}

void RateUsHandler::NotNowClicked() {
    menu::click_sound();
    game_object().set_active(false);
}

void RateUsHandler::NeverClicked() {
    engine::Prefs::set_int(MainMenuHandler::kRateUsKey, 1);
    menu::click_sound();
    game_object().set_active(false);
}

}  // namespace velmaro
