#include "menus/MainMenuHandler.hpp"

#include <limits>

#include "engine/core/Input.hpp"
#include "engine/core/ScopeGuard.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "menus/MenuActions.hpp"
#include "platform/Services.hpp"
#include "services/AdsUtility.hpp"
#include "services/CustomAnalytics.hpp"

namespace velmaro {

void MainMenuHandler::start() {
    CustomAnalytics::logDesignEvent("MainMenu_Scene_Start");
    ShowRateUsDialogue();
    if (SoundManager* s = menu::sound()) s->SetMainMenuMusic(true);
}

// Counted on every start, offered or not, so that the offer keeps its rhythm after "not now".
void MainMenuHandler::ShowRateUsDialogue() {
    const bool never = engine::Prefs::get_flag(kRateUsKey);
    const int starts = engine::Prefs::get_int_in(kRateItKey, 1, 0, std::numeric_limits<int>::max());
    if (!never && starts % kRateUsEvery == 0) menu::set_active(rateUsDialogue, true);
    // At the top of the range the count stays there.
    if (starts < std::numeric_limits<int>::max()) engine::Prefs::set_int(kRateItKey, starts + 1);
}

// Held, not newly pressed: a key kept down starts the next sequence once this one ends.
void MainMenuHandler::update() {
    if (engine::Input::back_key() && !once) {
        once = true;
        start_sequence(EnableExitAd(), "EnableExitAd");
    }
}

engine::Sequence MainMenuHandler::EnableExitAd() {
    // A sequence cut short must not leave the back key dead.
    engine::ScopeGuard done([self = engine::Ref<MainMenuHandler>(*this)] {
        if (MainMenuHandler* s = self.get()) s->once = false;
    });
    co_await engine::wait(kExitAdDelay);
    AdsUtility::showExitAd();
}

void MainMenuHandler::PlayButtonClicked() {
    menu::click_sound();
    if (SoundManager* s = menu::sound()) {
        s->SetMainMenuMusic(false);
        s->SetSelectionScreenMusic(true);
    }
    menu::set_active(levelSelection, true);
    menu::set_active(dummyEnvironment, false);
    game_object().set_active(false);
}

void MainMenuHandler::SettingsClicked() {
    menu::click_sound();
    menu::set_active(settingsDialogue, true);
}

void MainMenuHandler::AboutUsClicked() {
    menu::click_sound();
    menu::set_active(aboutUsDialogue, true);
}

void MainMenuHandler::OpenPrivacy() { platform::Services::web().open_address(privacyPage); }

}  // namespace velmaro
