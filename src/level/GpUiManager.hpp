#pragma once
// The gameplay HUD: the on-screen controls of every player form and the events they raise,
// the level timer, flight-energy and health bars, the enemy counter, and the objective,
// pause and level-end dialogs. The HUD never acts on the player: the coordinator listens to
// its events and calls back into its operations.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace velmaro {

class ObjectiveDialogueHandler;
class PauseHandler;

class GpUiManager : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;
    using FilledImage = engine::Ref<engine::Image>;

    // Callback types of the class-wide events.
    using FlyPressed = std::function<void()>;
    using FirePressed = std::function<void(bool)>;
    using EquipWeaponPressed = std::function<void()>;
    using RocketFirePressed = std::function<void()>;
    using PickUpPressed = std::function<void()>;
    using JoyStickManager = std::function<void()>;
    using StopFlying = std::function<void()>;
    using LowHealthWarning = std::function<void()>;
    using HealthMaintained = std::function<void()>;
    using RobotDied = std::function<void()>;
    using SwitchToRobotMode = std::function<void()>;
    using SwitchTojetMode = std::function<void()>;
    using FlyingCarMode = std::function<void()>;
    using GroundCarMode = std::function<void()>;
    using JetBoost = std::function<void()>;
    using JetBoostDeactive = std::function<void()>;

    static inline engine::Event<> OnFlyPressed;
    static inline engine::Event<bool> OnFirePressed;
    static inline engine::Event<> OnEquipWeaponPressed;
    static inline engine::Event<> OnRocketFirePressed;
    static inline engine::Event<> OnPickUpPressed;
    // Never raised by the HUD itself; part of the contract the coordinator listens to.
    static inline engine::Event<> DisableJoyStick;
    static inline engine::Event<> StopRobotFlying;
    static inline engine::Event<> ShowWarning;
    static inline engine::Event<> CancelWarning;
    static inline engine::Event<> OnRobotDied;
    static inline engine::Event<> OnSwitchToRobotMode;
    static inline engine::Event<> OnSwitchTojetMode;
    static inline engine::Event<> OnFlyingCarMode;
    static inline engine::Event<> OnGroundCarMode;
    static inline engine::Event<> OnBoost;
    static inline engine::Event<> OnBoostDeactive;
    // The level has ended, won or lost: raised once, as its end dialog opens.
    static inline engine::Event<> OnLevelEnded;

    // The HUD of the running level: the first one, or a replacement once it has died.
    static inline engine::Ref<GpUiManager> instance;

    static constexpr int kCoinsPerLevel = 50;
    static constexpr float kWarningThreshold = 0.2f;
    static constexpr float kStaminaFullAt = 0.99f;
    static constexpr float kReviveFillPerSecond = 0.2f;
    static constexpr int kInterstitialPlacement = 2;
    static constexpr float kInterstitialDelay = 2.5f;
    static constexpr float kDialogTimeScale = 0.05f;
    static constexpr float kPausedTimeScale = 0.00001f;

    // Control sets per player form.
    Group robotCanvas;
    Group rccCanvas;
    Group jetCanvas;
    std::vector<Group> commonControls;
    std::vector<Group> rescueControls;  // entry 0 is the pick-up control
    std::vector<Group> shootingControls;
    engine::Ref<engine::Button> rocketLauncherButton;  // first child: the recharge overlay

    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;

    // Bars, counter and the running/paused state that gates them.
    bool isGamePaused = true;
    bool isFlying = false;
    int levelNumber = 0;
    FilledImage timerFiller;
    float timeDecreaseAmount = 0.0f;
    FilledImage staminaFiller;
    float staminaIncreaseAmount = 0.0f;
    float staminaDecreaseAmount = 0.0f;
    FilledImage healthBarFiller;
    Group GlowImage;
    engine::Ref<engine::Text> criminalCount;

    // Dialogs.
    Group objectiveDialogue;
    Group pauseDialogue;
    Group levelCompleteDialogue;
    Group levelFailDialogue;
    Group revive_dilog;
    FilledImage revive_filler;
    std::vector<Group> reasonsOfLevelFail;  // indexed by reasonOfFailure
    Group coinField;
    engine::Ref<engine::Text> coinText;
    Group jetmap;
    engine::Ref<engine::Button> pauseButton;
    Group dummyLoading;
    Group realLoading;
    // What the last dialog hid: objects tagged "Enemy", then objects tagged "close".
    std::vector<Group> gos;
    std::vector<Group> gos1;

    void on_enable() override;
    void start() override;
    void update() override;
    void on_disable() override;

    // Control handlers, bound to the on-screen controls.
    void flyButtonPressed();
    void fireButtonPressed(bool check);
    void equipWeaponButtonPressed();
    void rocketFireButtonPressed();
    void pickUpButtonPressed();
    void SwitchRobotModePressed();
    void SwitchJetModePressed();
    void FlyingCarPressed();
    void GroundCarActivePressed();
    void JetBoostPressed();
    void JetBoostDactive();

    // Called by the coordinator.
    void SetLevelType(int type);
    void RobotControlsActive();
    void RobotControlsHide();
    void RccControlsActive();
    void RccControlsHide();
    void JetControlsActive();
    void JetControlsHide();
    void HasPickedUp();
    void ManagePickUp();
    // The robot could not take the person (in flight, say): the control is back for another go.
    void ShowPickUpControl();
    void setRocketLauncherButton(bool check);

    void UpdateHealthBar(float healthLeft);
    void UpdateEnemyBar(const std::string& enemiesKilledSoFar);
    void SetFlying(bool check);
    void SetGamePaused(bool check);
    void ShowControls(engine::GameObject& dialogueReference);
    void HideControls();
    void HealthLost();

    void ShowObjectiveDialogue(const std::string& objectiveText);
    void ShowPauseDialogue();
    // Pauses the level when the player could press the pause control now.
    void pause_if_playing();
    void ShowLevelCompleteDialogue();
    void ShowLevelFailDialogue();
    void active();
    void ShowLoading();
    // The failure reason stamp, started by the failure dialog's scene data when it opens.
    void ShowReason();
    // The 7 s loading overlay; nothing in the logic starts it.
    void ShowRealLoading();

    // Leaving the level: the dialogs' pending steps must not reach into the next scene's clock.
    void cancel_dialog_sequences();

    // One frame of the revive offer, run by the level timer while it is at zero.
    void revive_countdown_step();

    // The level has met its goal and its completion is on the way: the clock stops and any
    // revive offer goes, so time running out before the completion opens cannot fail it.
    void goal_met();

    engine::Ref<ObjectiveDialogueHandler> objective_handler() const;
    engine::Ref<PauseHandler> pause_handler() const;

private:
    void level_timer();
    void flight_energy();
    void back_key();
    void hide_world_behind_dialog();
    void hide_pick_up_control();
    void stop_warning();
    void unlock_and_pay();
    void silence_level();

    engine::Sequence fill_start_up();
    engine::Sequence fill_run(float step);
    engine::Sequence coin_reveal();
    engine::Sequence fail_reveal();
    engine::Sequence interstitial(int placement);
    engine::Sequence reason_stamp();
    engine::Sequence real_loading();

    engine::GameObject* rocket_overlay() const;
    engine::Image* rocket_overlay_fill() const;

    bool backKeyHeld_ = false;
    bool goalMet_ = false;
    engine::SequenceHandle fillStartUp_;
    engine::SequenceHandle fillRun_;
};

}  // namespace velmaro
