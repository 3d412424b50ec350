#include "level/PauseHandler.hpp"

#include "engine/core/Time.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/HudGroups.hpp"
#include "services/AdsUtility.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {
void click() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonClickSound();
}
void restore_world() {
    if (GpUiManager* hud = GpUiManager::instance.get()) hud->active();
}
void leave_level() {
    if (GpUiManager* hud = GpUiManager::instance.get()) hud->cancel_dialog_sequences();
}
}  // namespace

void PauseHandler::ResumeClicked() {
    cancel_interstitial();
    engine::Time::set_time_scale(1.0f);
    hud::set_active(jetmap, true);
    restore_world();
    click();
    game_object().set_active(false);
    ShowGameControls.raise(game_object());
}

void PauseHandler::RestartClicked() {
    cancel_interstitial();
    leave_level();
    GameConstants::PlayLevel = true;
    engine::Time::set_time_scale(1.0f);
    click();
    restore_world();
    OnRestartPressed.raise();
}

void PauseHandler::HomeClicked() {
    cancel_interstitial();
    leave_level();
    engine::Time::set_time_scale(1.0f);
    click();
    restore_world();
    OnRestartPressed.raise();
}

// Waits on real time: the paused game clock would never get there, and an interstitial left
// pending after a resume would drop the game into slow motion in the middle of play.
void PauseHandler::start_interstitial() {
    cancel_interstitial();
    interstitial_ = start_sequence(interstitial(), "PauseInterstitial");
}

void PauseHandler::cancel_interstitial() {
    stop_sequence(interstitial_);
    interstitial_ = {};
}

engine::Sequence PauseHandler::interstitial() {
    co_await engine::wait_realtime(kInterstitialDelay);
    interstitial_ = {};
    AdsUtility::showAd(GpUiManager::kInterstitialPlacement);
}

}  // namespace velmaro
