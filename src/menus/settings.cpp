#include "menus/settings.hpp"

#include "engine/store/PreferenceStore.hpp"
#include "menus/MainMenuHandler.hpp"
#include "menus/MenuActions.hpp"
#include "services/AdsUtility.hpp"

namespace velmaro {

// Shows the volumes in effect; opening the dialog changes and stores nothing.
void settings::start() {
    SoundManager* s = menu::sound();
    if (s == nullptr) return;
    if (engine::Slider* music = musicSlider.get()) music->set_value_without_notify(s->musicValue);
    if (engine::Slider* sound = soundSlider.get()) sound->set_value_without_notify(s->soundValue);
}

void settings::MusicSliderValueChanged(float value) {
    if (SoundManager* s = menu::sound()) s->musicValueChanged(value);
}

void settings::SoundSliderValueChanged(float value) {
    if (SoundManager* s = menu::sound()) s->soundValueChanged(value);
}

// The dialog stays open: the player may still want to change a volume.
void settings::RateUsClicked() {
    menu::click_sound();
    engine::Prefs::set_int(MainMenuHandler::kRateUsKey, 1);
    AdsUtility::openRateApp();
}

void settings::BackButtonClicked() {
    menu::click_sound();
    menu::reload_main_scene(*this);
}

}  // namespace velmaro
