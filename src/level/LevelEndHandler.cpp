/*
 * Turns presses on the level-end dialogs into navigation flags in GameConstants, then raises a
 * class-wide event, so that subscribers find the flags already final. The revive runs in two
 * halves: WatchVideoClicked hands this object over as the reward receiver, and
 * RewardedVideoComplete later closes the dialogs and puts the HUD back. Every path out of a level
 * first cancels the HUD's dialog sequences.
 */
#include "level/LevelEndHandler.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/HudGroups.hpp"
#include "services/AdsUtility.hpp"
#include "services/CustomAnalytics.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {
constexpr const char* kReviveKey = "revive";

void click() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonClickSound();
}
void leave_dialog() {
    if (GpUiManager* hud = GpUiManager::instance.get()) hud->cancel_dialog_sequences();
}
}  // namespace

void LevelEndHandler::start() { engine::Prefs::set_int(kReviveKey, 0); }

void LevelEndHandler::NextClicked() {
    leave_dialog();
    GameConstants::TakeToSs = true;
    GameConstants::PlayLevel = true;
    click();
    engine::Time::set_time_scale(1.0f);
    // The index stops growing once it equals TotalLevels: with TotalLevels at 10, 9 becomes 10 and
    // 10 stays 10.
    if (GameConstants::currentLevel != GameConstants::TotalLevels) ++GameConstants::currentLevel;
    if (GameConstants::isWatchVideoLevel) {
        // A level unlocked by a video was a one-off: back to the main menu.
        GameConstants::isWatchVideoLevel = false;
        // Overrides the two flags set at the top, so the event below goes out with takeToMm as the
        // only one of the three still set.
        GameConstants::takeToMm = true;
        GameConstants::PlayLevel = false;
        GameConstants::TakeToSs = false;
    }
    OnNextPressed.raise();
    if (GpUiManager* hud = GpUiManager::instance.get()) {
        for (const auto& o : hud->gos1) hud::set_active(o, true);
    }
}

void LevelEndHandler::RestartClicked() {
    leave_dialog();
    GameConstants::PlayLevel = true;
    engine::Time::set_time_scale(1.0f);
    click();
    OnRestartPressed.raise();
}

void LevelEndHandler::HomeClicked() {
    leave_dialog();
    engine::Time::set_time_scale(1.0f);
    click();
    OnRestartPressed.raise();
}

void LevelEndHandler::WatchVideoClicked() {
    click();
    hud::set_active(revive_dilog, false);
    // Stored before the video is requested, so the value is already in place if the reward arrives
    // during that call.
    engine::Prefs::set_int(kReviveKey, 1);
    AdsUtility::showRewardedVideo(this);
    CustomAnalytics::logDesignEvent("Rewarded_Ad_Click");
}

void LevelEndHandler::RewardedVideoComplete() {
    // The level ended while the video played: the end dialog in front is the way out, and
    // resuming the finished level behind it would leave the player no button at all.
    if (GameConstants::level_ended()) {
        engine::Log::write(
            "LevelEndHandler: the revive reward came after the level ended; ignored");
        return;
    }
    hud::set_active(levelFailDialogue, false);
    engine::Time::set_time_scale(1.0f);
    GpUiManager* hud = GpUiManager::instance.get();
    if (hud) hud->active();
    if (engine::Image* timer = timeFiller.get()) timer->set_fill_amount(kTimerAfterRevive);
    hud::set_active(revive_dilog, false);
    if (engine::Image* revive = reviveFiller.get()) revive->set_fill_amount(0.0f);
    engine::Prefs::set_int(kReviveKey, 0);
    // Comes last, once the dialogs are closed and both fill amounts are set; without the scene
    // flag or a live HUD, SetGamePaused is not called here.
    if (resumeAfterReward && hud) hud->SetGamePaused(false);
}

}  // namespace velmaro
