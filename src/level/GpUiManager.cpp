#include "level/GpUiManager.hpp"

#include <string>

#include "engine/core/Input.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/HudGroups.hpp"
#include "level/ObjectiveDialogueHandler.hpp"
#include "level/PauseHandler.hpp"
#include "services/AdsUtility.hpp"
#include "services/CustomAnalytics.hpp"
#include "state/CoinBalance.hpp"
#include "state/GameConstants.hpp"
#include "state/MyPlayerPrefs.hpp"
#include "state/UnlockedLevels.hpp"

namespace velmaro {

namespace {
// While this preference reads 0, which is also the default for a missing one, the revive countdown
// advances. A new level and a countdown that ran out both put it back to 0.
constexpr const char* kReviveKey = "revive";

// Can be null, so callers test the result before using it.
SoundManager* sound() { return SoundManager::instance.get(); }

// Refills `into` from scratch, so active() can bring back only what the latest call found.
void hide_tagged(engine::Scene& scene, const char* tag, std::vector<GpUiManager::Group>& into) {
    into.clear();
    for (engine::GameObject* o : scene.find_with_tag(tag)) into.emplace_back(*o);
    for (const auto& o : into) hud::set_active(o, false);
}
}  // namespace

// ---- Lifecycle -----------------------------------------------------------------------------

void GpUiManager::on_enable() {
    // Level numbers count from 0 and the analytics events from 1: level 0 is logged as
    // StartedLevelNo1.
    levelNumber = GameConstants::currentLevel;
    GameConstants::levelFailed = false;
    GameConstants::levelComplete = false;
    goalMet_ = false;
    CustomAnalytics::logDesignEvent("StartedLevelNo" + std::to_string(levelNumber + 1));
}

void GpUiManager::start() {
    // A living instance keeps its place; only an empty or dead reference is replaced.
    if (!instance.alive()) instance = *this;
    engine::Prefs::set_int(kReviveKey, 0);
}

void GpUiManager::update() {
    // Goes first because it can change `isGamePaused`, which flight_energy reads in the same
    // frame.
    level_timer();
    flight_energy();
    back_key();
}

// The phone's back key pauses the level, and resumes it while the pause dialog is open.
void GpUiManager::back_key() {
    const bool down = engine::Input::back_key();
    const bool pressed = down && !backKeyHeld_;
    backKeyHeld_ = down;
    if (!pressed) return;
    engine::GameObject* dialog = pauseDialogue.get();
    if (dialog && dialog->active_self()) {
        if (PauseHandler* handler = pause_handler().get()) handler->ResumeClicked();
        return;
    }
    pause_if_playing();
}

void GpUiManager::pause_if_playing() {
    // Only when the player could press the pause control itself.
    engine::Button* button = pauseButton.get();
    if (button && button->pressable()) ShowPauseDialogue();
}

void GpUiManager::on_disable() {
    // The main scene is going away (or the HUD with it): the banner must not outlive the dialogs.
    AdsUtility::hideBigBanner();
}

// ---- Control handlers ----------------------------------------------------------------------

void GpUiManager::flyButtonPressed() { OnFlyPressed.raise(); }
void GpUiManager::fireButtonPressed(bool check) { OnFirePressed.raise(check); }
void GpUiManager::equipWeaponButtonPressed() { OnEquipWeaponPressed.raise(); }
void GpUiManager::rocketFireButtonPressed() { OnRocketFirePressed.raise(); }

// Hidden before the coordinator hears the press, so that a press the robot cannot act on
// can bring the control back.
void GpUiManager::pickUpButtonPressed() {
    hide_pick_up_control();
    OnPickUpPressed.raise();
}

void GpUiManager::SwitchRobotModePressed() { OnSwitchToRobotMode.raise(); }
void GpUiManager::SwitchJetModePressed() { OnSwitchTojetMode.raise(); }
void GpUiManager::FlyingCarPressed() { OnFlyingCarMode.raise(); }
void GpUiManager::GroundCarActivePressed() { OnGroundCarMode.raise(); }
void GpUiManager::JetBoostPressed() { OnBoost.raise(); }
void GpUiManager::JetBoostDactive() { OnBoostDeactive.raise(); }

// ---- Control sets --------------------------------------------------------------------------

void GpUiManager::SetLevelType(int type) {
    // Flags only ever become true: a level that sends several types keeps them all.
    if (type == 3) {
        isDualLevel = true;
    } else if (type == 2) {
        isRescueLevel = true;
    } else if (type == 1) {
        isShootingLevel = true;
    }
}

// Showing one canvas does not hide the others; a caller that changes modes must also hide the old
// one.
void GpUiManager::RobotControlsActive() { hud::set_active(robotCanvas, true); }
void GpUiManager::RobotControlsHide() { hud::set_active(robotCanvas, false); }
void GpUiManager::RccControlsActive() { hud::set_active(rccCanvas, true); }
void GpUiManager::RccControlsHide() { hud::set_active(rccCanvas, false); }
void GpUiManager::JetControlsActive() { hud::set_active(jetCanvas, true); }
void GpUiManager::JetControlsHide() { hud::set_active(jetCanvas, false); }

void GpUiManager::HasPickedUp() {
    // Only the first three common controls belong to this step; a shorter list is simply used up
    // to its end.
    for (std::size_t i = 0; i < 3 && i < commonControls.size(); ++i) {
        hud::set_active(commonControls[i], true);
    }
}

void GpUiManager::ManagePickUp() {}

void GpUiManager::ShowPickUpControl() {
    if (GameConstants::level_ended()) return;
    if (!rescueControls.empty()) hud::set_active(rescueControls[0], true);
}

void GpUiManager::hide_pick_up_control() {
    if (!rescueControls.empty()) hud::set_active(rescueControls[0], false);
}

// ---- Rocket button and its recharge overlay ------------------------------------------------

engine::GameObject* GpUiManager::rocket_overlay() const {
    // The recharge overlay is the button's first child, so the order of the children in the scene
    // matters.
    engine::Button* button = rocketLauncherButton.get();
    return button ? button->game_object().child(0) : nullptr;
}

engine::Image* GpUiManager::rocket_overlay_fill() const {
    engine::GameObject* overlay = rocket_overlay();
    return overlay ? overlay->get_component<engine::Image>() : nullptr;
}

void GpUiManager::setRocketLauncherButton(bool check) {
    engine::Button* button = rocketLauncherButton.get();
    if (button == nullptr) return;
    engine::GameObject* overlay = rocket_overlay();
    // True when `check` differs from the button's present state. A repeated call with the same
    // value goes to the other branch, which hides the overlay and drops a start-up still waiting.
    if (button->interactable == !check) {
        // One start-up at a time: a newer one replaces one still waiting.
        stop_sequence(fillStartUp_);
        fillStartUp_ = start_sequence(fill_start_up());
        if (overlay) overlay->set_active(true);
        if (engine::Image* fill = rocket_overlay_fill()) fill->set_fill_amount(0.0f);
    } else {
        if (overlay) overlay->set_active(false);
        stop_sequence(fillStartUp_);
    }
    // Must come after the comparison above, which needs the old state.
    button->interactable = check;
    if (check) {
        if (SoundManager* s = sound()) s->playRocketSoundOnce = false;
    }
}

// Waits a second before the run begins, and the run waits another before its first step, so the
// overlay starts to fill two seconds after the button changed.
engine::Sequence GpUiManager::fill_start_up() {
    co_await engine::wait(1.0f);
    // At most one run advances the overlay: a run still in progress (its fill above 0, or
    // not yet stepped) gives way to the new one.
    stop_sequence(fillRun_);
    fillRun_ = start_sequence(fill_run(0.1f));
}

engine::Sequence GpUiManager::fill_run(float step) {
    for (;;) {
        co_await engine::wait(1.0f);
        // Looked up again after each wait, since the button or its overlay may have gone in the
        // meantime. A button that has become pressable also ends the run.
        engine::Button* button = rocketLauncherButton.get();
        engine::Image* fill = rocket_overlay_fill();
        if (button == nullptr || fill == nullptr || button->interactable) co_return;
        // Ends only on exactly 1.0f, so it relies on the image holding its amount at 1 once the
        // steps get there. From 0, ten steps of 0.1 fill it and an eleventh pass, a second later,
        // hides the overlay. The button is not enabled here; that is left to
        // setRocketLauncherButton.
        if (fill->fill_amount() != 1.0f) {
            fill->set_fill_amount(fill->fill_amount() + step);
            step = 0.1f;
            continue;
        }
        fill->set_fill_amount(1.0f);
        if (engine::GameObject* overlay = rocket_overlay()) overlay->set_active(false);
        co_return;
    }
}

// ---- Bars and the paused state -------------------------------------------------------------

void GpUiManager::level_timer() {
    // Contract levels have no time limit, and a met goal stops the clock for good until on_enable
    // clears `goalMet_`.
    if (isGamePaused || goalMet_ || GameConstants::is_contract_level(levelNumber)) return;
    engine::Image* timer = timerFiller.get();
    if (timer == nullptr) return;
    // The rate is a share of the whole bar per second: at 0.01 a full bar would last 100 seconds.
    timer->set_fill_amount(timer->fill_amount() - timeDecreaseAmount * engine::Time::delta_time());
    if (timer->fill_amount() > 0.0f) return;
    timer->set_fill_amount(0.0f);
    // Pauses first; revive_countdown_step lifts the pause again while the offer is running. The
    // bar is still empty next frame, so this code is reached again and moves the countdown on by
    // one frame.
    isGamePaused = true;
    // Index into `reasonsOfLevelFail`: 0 for time that ran out, 1 for lost health.
    GameConstants::reasonOfFailure = 0;
    revive_countdown_step();
}

void GpUiManager::flight_energy() {
    engine::Image* stamina = staminaFiller.get();
    if (stamina == nullptr || isGamePaused) return;
    const float dt = engine::Time::delta_time();
    if (!isFlying) {
        // Close to full counts as full, so the bar snaps to 1 instead of creeping up to it.
        if (stamina->fill_amount() >= kStaminaFullAt) {
            stamina->set_fill_amount(1.0f);
        } else {
            stamina->set_fill_amount(stamina->fill_amount() + staminaIncreaseAmount * dt);
        }
        return;
    }
    stamina->set_fill_amount(stamina->fill_amount() - staminaDecreaseAmount * dt);
    if (stamina->fill_amount() <= 0.0f) {
        stamina->set_fill_amount(0.0f);
        // Cleared together with the event, so StopRobotFlying is raised once per emptied bar and
        // the next frame starts refilling.
        isFlying = false;
        StopRobotFlying.raise();
    }
}

// Takes the health left as a share of the bar. Death is handled only while the game is not paused;
// HealthLost then sets the pause, so a second report of zero cannot raise the death twice.
void GpUiManager::UpdateHealthBar(float healthLeft) {
    if (healthLeft <= 0.0f && !isGamePaused) {
        if (SoundManager* s = sound()) s->PlayRobotDeathSound();
        // Set before HealthLost, whose OnRobotDied listeners may already need the reason.
        GameConstants::reasonOfFailure = 1;
        HealthLost();
        // Keeps a negative value off the bar: a report of -0.2 is shown as 0.
        healthLeft = 0.0f;
    } else if (healthLeft <= kWarningThreshold) {
        hud::set_active(GlowImage, true);
        ShowWarning.raise();
    } else {
        hud::set_active(GlowImage, false);
        CancelWarning.raise();
    }
    if (engine::Image* bar = healthBarFiller.get()) bar->set_fill_amount(healthLeft);
}

void GpUiManager::UpdateEnemyBar(const std::string& enemiesKilledSoFar) {
    if (engine::Text* text = criminalCount.get()) text->text = enemiesKilledSoFar;
}

void GpUiManager::SetFlying(bool check) { isFlying = check; }

void GpUiManager::SetGamePaused(bool check) { isGamePaused = check; }

void GpUiManager::ShowControls(engine::GameObject& dialogueReference) {
    dialogueReference.set_active(false);
    // A dialog closed behind a level-end dialog must not start the ended level again.
    if (GameConstants::level_ended()) return;
    if (SoundManager* s = sound()) s->SetGp(true);
    isGamePaused = false;
}

void GpUiManager::HideControls() {
    isGamePaused = true;
    if (SoundManager* s = sound()) s->SetGp(false);
}

void GpUiManager::stop_warning() {
    if (SoundManager* s = sound()) s->PlayWarningBeepSound(false);
    GameConstants::isShowingWarning = false;
}

// Puts the HUD into its paused state before telling the listeners. The level is not marked as
// failed here; ShowLevelFailDialogue does that.
void GpUiManager::HealthLost() {
    stop_warning();
    if (SoundManager* s = sound()) s->playerDied = true;
    HideControls();
    hide_pick_up_control();
    // No more time to buy for a robot that is gone.
    hud::set_active(revive_dilog, false);
    OnRobotDied.raise();
}

// ---- Objective and pause dialogs -----------------------------------------------------------

engine::Ref<ObjectiveDialogueHandler> GpUiManager::objective_handler() const {
    engine::GameObject* dialog = objectiveDialogue.get();
    return dialog ? engine::Ref<ObjectiveDialogueHandler>(
                        dialog->get_component<ObjectiveDialogueHandler>())
                  : nullptr;
}

// Null when the dialog is gone, so callers check the reference before use.
engine::Ref<PauseHandler> GpUiManager::pause_handler() const {
    engine::GameObject* dialog = pauseDialogue.get();
    return dialog ? engine::Ref<PauseHandler>(dialog->get_component<PauseHandler>()) : nullptr;
}

void GpUiManager::ShowObjectiveDialogue(const std::string& objectiveText) {
    hud::set_active(objectiveDialogue, true);
    if (ObjectiveDialogueHandler* handler = objective_handler().get()) {
        handler->SetObjectiveText(objectiveText);
    }
}

void GpUiManager::ShowPauseDialogue() {
    engine::GameObject* dialog = pauseDialogue.get();
    if (dialog == nullptr) return;
    // Once a level has ended, or while already paused, a pause would only disturb the dialog
    // in front: a second hide would find nothing to store, and resume would then lose the world.
    if (dialog->active_self() || GameConstants::level_ended()) return;
    hide_world_behind_dialog();
    stop_warning();
    hud::set_active(jetmap, false);
    engine::Time::set_time_scale(kPausedTimeScale);
    isGamePaused = true;
    dialog->set_active(true);
    if (PauseHandler* handler = pause_handler().get()) handler->start_interstitial();
    CustomAnalytics::logDesignEvent("User_On_Pause_Screen");
}

// ---- Level end -----------------------------------------------------------------------------

void GpUiManager::hide_world_behind_dialog() {
    hide_tagged(scene(), "Enemy", gos);
    hide_tagged(scene(), "close", gos1);
}

// Leaves the lists as they are, so a second call switches the same objects on again.
void GpUiManager::active() {
    for (const auto& o : gos) hud::set_active(o, true);
    for (const auto& o : gos1) hud::set_active(o, true);
}

void GpUiManager::unlock_and_pay() {
    const int unlocked = UnlockedLevels::get();
    if (unlocked == levelNumber && unlocked < GameConstants::TotalLevels) {
        engine::Prefs::set_int(MyPlayerPrefs::LevelsUnlocked, levelNumber + 1);
    }
    const int balance = CoinBalance::add(kCoinsPerLevel);
    if (engine::Text* text = coinText.get()) text->text = std::to_string(balance);
}

void GpUiManager::silence_level() {
    SoundManager* s = sound();
    if (s == nullptr) return;
    // A held trigger would keep the gun's loop going behind the dialog: it stops now, and the
    // flag then keeps every later request of the gun from starting it again.
    s->SetMiniGunFiredSound(false);
    s->levelCompleted = true;
}

void GpUiManager::ShowLevelCompleteDialogue() {
    hide_world_behind_dialog();
    if (GameConstants::level_ended()) return;
    stop_warning();
    GameConstants::levelComplete = true;
    OnLevelEnded.raise();
    unlock_and_pay();
    silence_level();
    HideControls();
    hide_pick_up_control();
    if (SoundManager* s = sound()) s->PlayLevelCompleteSound();
    // A mission finished during the revive countdown: the offer goes with the lost time.
    hud::set_active(revive_dilog, false);
    hud::set_active(levelCompleteDialogue, true);
    AdsUtility::showBigBanner(BigBannerPosition::Right);
    hud::set_active(jetmap, false);
    CustomAnalytics::logDesignEvent("CompletedLevelNo" + std::to_string(levelNumber + 1));
    start_sequence(coin_reveal(), "CoinReveal");
    start_sequence(interstitial(kInterstitialPlacement), "Interstitial");
}

void GpUiManager::ShowLevelFailDialogue() {
    hide_world_behind_dialog();
    if (GameConstants::level_ended()) return;
    stop_warning();
    GameConstants::levelFailed = true;
    OnLevelEnded.raise();
    if (SoundManager* s = sound()) s->playerDied = true;
    silence_level();
    HideControls();
    hide_pick_up_control();
    if (SoundManager* s = sound()) s->PlayLevelFailSound();
    if (!GameConstants::is_contract_level(levelNumber)) {
        CustomAnalytics::logDesignEvent("FailLevelNo" + std::to_string(levelNumber + 1));
    }
    start_sequence(fail_reveal(), "FailReveal");
    start_sequence(interstitial(kInterstitialPlacement), "Interstitial");
}

engine::Sequence GpUiManager::coin_reveal() {
    co_await engine::wait(2.0f);
    hud::set_active(coinField, true);
    co_await engine::wait(0.3f);
    if (SoundManager* s = sound()) s->PlaycoinSound();
}

// Shows the dialog one frame after the failure; cancelling the sequence before then keeps it from
// appearing.
engine::Sequence GpUiManager::fail_reveal() {
    co_await engine::next_frame{};
    hud::set_active(revive_dilog, false);
    hud::set_active(levelFailDialogue, true);
    AdsUtility::showBigBanner(BigBannerPosition::Right);
    hud::set_active(jetmap, false);
}

engine::Sequence GpUiManager::interstitial(int placement) {
    co_await engine::wait(kInterstitialDelay);
    AdsUtility::showAd(placement);
    // The world behind the dialog goes on in slow motion, whether or not an ad was shown.
    engine::Time::set_time_scale(kDialogTimeScale);
}

void GpUiManager::ShowReason() { start_sequence(reason_stamp(), "ShowReason"); }

// Counted from the call, the reason shows after 2 seconds, the stamp sounds at 2.3 and time is set
// to the paused scale at 2.6.
engine::Sequence GpUiManager::reason_stamp() {
    co_await engine::wait(1.5f);
    co_await engine::wait(0.5f);
    const int reason = GameConstants::reasonOfFailure;
    // A reason outside the list shows no picture, but the sound and the change of time scale still
    // follow.
    if (reason >= 0 && static_cast<std::size_t>(reason) < reasonsOfLevelFail.size()) {
        hud::set_active(reasonsOfLevelFail[static_cast<std::size_t>(reason)], true);
    }
    co_await engine::wait(0.3f);
    if (SoundManager* s = sound()) s->PlayStampSound();
    co_await engine::wait(0.3f);
    engine::Time::set_time_scale(kPausedTimeScale);
}

void GpUiManager::revive_countdown_step() {
    engine::Image* filler = revive_filler.get();
    if (filler == nullptr) return;
    if (!engine::Prefs::get_flag(kReviveKey)) {
        hud::set_active(revive_dilog, true);
        filler->set_fill_amount(filler->fill_amount() +
                                kReviveFillPerSecond * engine::Time::delta_time());
        // Running again, so that the timer brings the countdown here next frame.
        isGamePaused = false;
    }
    if (filler->fill_amount() == 1.0f) {
        hud::set_active(revive_dilog, false);
        ShowLevelFailDialogue();
        filler->set_fill_amount(0.0f);
        engine::Prefs::set_int(kReviveKey, 0);
    }
}

// Stops the clock without ending the level: completion and payment wait for
// ShowLevelCompleteDialogue. An offer in progress is withdrawn and its countdown emptied.
void GpUiManager::goal_met() {
    goalMet_ = true;
    hud::set_active(revive_dilog, false);
    if (engine::Image* filler = revive_filler.get()) filler->set_fill_amount(0.0f);
}

void GpUiManager::cancel_dialog_sequences() {
    // The reload comes at the end of the frame; a step resuming before it would set the
    // time scale again after the button restored it, and the next level would start frozen.
    for (const char* name : {"CoinReveal", "FailReveal", "Interstitial", "ShowReason"}) {
        // "RealLoading" is not in the list, so a loading screen already started runs on.
        stop_sequence(name);
    }
}

// Stays up until something else hides it, unlike ShowRealLoading, which takes its screen down
// after 7 seconds.
void GpUiManager::ShowLoading() {
    if (SoundManager* s = sound()) s->SetGp(false);
    hud::set_active(dummyLoading, true);
}

void GpUiManager::ShowRealLoading() { start_sequence(real_loading(), "RealLoading"); }

engine::Sequence GpUiManager::real_loading() {
    hud::set_active(realLoading, true);
    co_await engine::wait(7.0f);
    hud::set_active(realLoading, false);
}

}  // namespace velmaro
