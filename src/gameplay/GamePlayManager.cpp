/*
 * Connects the level's events to the player's forms, the HUD and the kill counter. The handlers
 * are subscribed while the component is enabled, and they mostly forward to parts that may be
 * absent, so pointers are checked before use. Conversions between robot, car and flying car run as
 * sequences: a morph model takes the old form's placement and plays its clip, and after a timed
 * wait the new form takes over with its camera, HUD controls and minimap target. Kills feed one
 * counter, which completes ordinary levels but heals the robot and starts again on contract
 * levels.
 */
#include "gameplay/GamePlayManager.hpp"

#include "services/CustomAnalytics.hpp"

#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "combat/CharacterDamage.hpp"
#include "combat/HomingMissile_Launcher.hpp"
#include "combat/LauncherMechanics_Handler.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "combat/NPCAttack.hpp"
#include "engine/core/Binding.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/PostProcessProfile.hpp"
#include "gameplay/FlightSystem.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "gameplay/MiniMap.hpp"
#include "gameplay/OrbitCamera.hpp"
#include "gameplay/ShakeCamera.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/LevelEndHandler.hpp"
#include "level/LevelHandler.hpp"
#include "level/ObjectiveDialogueHandler.hpp"
#include "level/PauseHandler.hpp"
#include "missions/AccidentHandler.hpp"
#include "missions/AmbulanceHandler.hpp"
#include "missions/DropPerson.hpp"
#include "missions/FinalSpotHandler.hpp"
#include "missions/HiestHandler.hpp"
#include "missions/PersonHitHandler.hpp"
#include "missions/PickUpHandler.hpp"
#include "missions/RobotBattleHandler.hpp"
#include "missions/RoofTopFireHandler.hpp"
#include "missions/TriosLevelHandler.hpp"
#include "missions/TutorialHandler.hpp"
#include "missions/petrolPumpBlastHandler.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {
// A group that is unset or already gone is skipped, so the sequences below run to their end even
// when a scene leaves out some of their buttons, cameras or effects.
void set_active(const GamePlayManager::Group& group, bool on) {
    if (engine::GameObject* o = group.get()) o->set_active(on);
}

// Places `target` where `marker` stands in the world, facing the same way.
void place_at(const GamePlayManager::Group& target, const MarkerRef& marker) {
    // Works in world space, so target and marker may hang under different parents. With either one
    // missing the target stays where it is.
    engine::GameObject* t = target.get();
    const engine::GameObject* m = marker.get();
    if (t == nullptr || m == nullptr) return;
    t->transform().set_position(m->transform().position());
    t->transform().set_rotation(m->transform().rotation());
}

// The morph models copy the local placement of the form they replace.
void copy_local_placement(const GamePlayManager::Group& from, const GamePlayManager::Group& to) {
    // Local values are copied as they stand, with no conversion between parents: a local (2, 0, 5)
    // stays (2, 0, 5) under the other parent. The two forms coincide in the world only where their
    // parents' frames match.
    const engine::GameObject* f = from.get();
    engine::GameObject* t = to.get();
    if (f == nullptr || t == nullptr) return;
    t->transform().set_local_position(f->transform().local_position());
    t->transform().set_local_rotation(f->transform().local_rotation());
}

// A missing player only means no clip: the conversions time themselves by waits, not by the clip,
// and still finish.
void play_clip(const engine::Ref<engine::AnimationPlayer>& player, const char* clip) {
    if (engine::AnimationPlayer* p = player.get()) p->play(clip);
}

SoundManager* sound() { return SoundManager::instance.get(); }

// The conversion and boost sounds are effects like any other: they follow the effects volume.
void play_sound(const engine::Ref<engine::SoundPlayer>& player) {
    engine::SoundPlayer* p = player.get();
    if (p == nullptr) return;
    // The volume is read at the moment of playing, so a changed setting counts from the next play
    // on. With no SoundManager the player keeps the volume it has.
    if (const SoundManager* s = sound()) p->set_volume(s->soundValue);
    p->play();
}

void log_arrival(const char* form, const GamePlayManager::Group& object) {
    const engine::GameObject* o = object.get();
    if (o == nullptr) return;
    const glm::vec3 p = o->transform().position();
    // Rounds to whole metres, halves away from zero: 12.6 is logged as 13 and -0.5 as -1.
    auto metres = [](float f) { return std::to_string(static_cast<int>(std::lround(f))); };
    engine::Log::write(std::string("GamePlayManager: ") + form + " at (" + metres(p.x) + ", " +
                       metres(p.y) + ", " + metres(p.z) + ")");
}

// The clips play on the model's first child, not on the model itself. A missing model, child or
// AnimationPlayer ends in an empty ref, which play_clip passes over.
engine::Ref<engine::AnimationPlayer> morph_animation_of(const GamePlayManager::Group& model) {
    const engine::GameObject* m = model.get();
    engine::GameObject* first = m != nullptr ? m->child(0) : nullptr;
    return first != nullptr ? engine::Ref<engine::AnimationPlayer>(
                                  first->get_component<engine::AnimationPlayer>())
                            : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Start-up

void GamePlayManager::awake() {
    set_active(dummyEnv, false);
    // The first living manager keeps the slot; another that wakes while it lives does not replace
    // it. EnemyDied reports to the manager held here.
    if (!instance.alive()) instance = *this;
    find_player_parts();
    ApplyRobotTextures();
    ApplyCarColour();
}

// Paired with on_disable: the handlers are connected only between the two, so a disabled manager
// hears no kills and no conversion buttons. Enabling it again builds the list anew.
void GamePlayManager::on_enable() {
    subscribe_all();
    CustomAnalytics::logDesignEvent("GamePlay_Scene_Start");
}

void GamePlayManager::on_disable() { subscriptions_.clear(); }

void GamePlayManager::start() {
    if (SoundManager* s = sound()) s->SetGp(true);
    start_sequence(RefreshEnemyCounter(kFirstCounterRefresh), "RefreshEnemyCounter");
    // Both players are looked up before ConversionButtons starts, since the buttons it shows lead
    // to the conversions that play clips on them.
    convertedFlyingcarAnim = morph_animation_of(convertedcar);
    convertedRobocarAnim = morph_animation_of(transferRobo);
    start_sequence(ConversionButtons(), "ConversionButtons");
}

// The order matters: the controller has to be found first, because the robot's orbit camera is
// reached through it. If the player or its controller is missing, playerCamera is left as it was.
void GamePlayManager::find_player_parts() {
    if (engine::GameObject* player = myPlayer.get()) {
        playerController = player->get_component<HeroCtrl>();
        playerControllerExtension = player->get_component<HeroControllerExtension>();
    }
    // The robot's camera is the one its controller steers by.
    if (const HeroCtrl* controller = playerController.get()) {
        if (const engine::GameObject* cam = controller->cam.get()) {
            playerCamera = cam->get_component<OrbitCamera>();
        }
    }
    // The shake sits on playerCam, a reference of its own beside the controller's cam;
    // OnLandingEffect sets it off.
    if (engine::GameObject* cam = playerCam.get()) camObj = cam->get_component<ShakeCamera>();
}

void GamePlayManager::ApplyRobotTextures() {
    const int robot = GameConstants::currentRobot;
    if (robot < 0) return;
    const auto index = static_cast<std::size_t>(robot);
    // Each list is checked by itself: with three hat textures and two body textures, robot 2 gets
    // its hat while the body keeps the texture it had.
    if (robotHat && index < robotHatTexture.size()) robotHat->texture = robotHatTexture[index];
    if (robotBody && index < robotBodyTexture.size()) robotBody->texture = robotBodyTexture[index];
}

void GamePlayManager::ApplyCarColour() {
    const int robot = GameConstants::currentRobot;
    // The sign is tested before the cast, as -1 turned into size_t would be a huge index. A robot
    // past the end of the table leaves both materials as they are.
    if (robot < 0 || static_cast<std::size_t>(robot) >= kCarColours.size()) return;
    const glm::vec4 colour = kCarColours[static_cast<std::size_t>(robot)];
    if (carMaterial) carMaterial->color = colour;
    if (wigsMaterial) wigsMaterial->color = colour;
}

// Args is deduced from the event and from the handler, so a pair whose parameter types differ does
// not compile. The handler pointer is copied into the closure, and the manager is handed in by
// weak_call instead of being captured as this. What subscribe returns has to be kept, which is
// what subscriptions_ is for.
template <typename... Args>
void GamePlayManager::listen(engine::Event<Args...>& event,
                             void (GamePlayManager::*handler)(Args...)) {
    subscriptions_.push_back(
        event.subscribe(engine::weak_call(*this, [handler](GamePlayManager& g, Args... args) {
            (g.*handler)(std::forward<Args>(args)...);
        })));
}

void GamePlayManager::subscribe_all() {
    // The old entries go first so that a second call does not leave two handlers on one event,
    // which would count a kill twice.
    subscriptions_.clear();
    // Sets the capacity only: a listen line added without raising kSubscriptionCount costs a
    // reallocation and nothing more.
    subscriptions_.reserve(kSubscriptionCount);
    using G = GamePlayManager;
    listen(LevelHandler::SetPickUpPosition, &G::SetPickUpPosition);
    listen(LevelHandler::SetLevelType, &G::SetLevelType);
    listen(LevelHandler::SetLevelObjectiveText, &G::SetLevelObjectiveText);
    listen(LevelHandler::ShowWeaponary, &G::ShowWeaponary);
    listen(LevelHandler::SetStartPosition, &G::SetStartPosition);
    listen(LevelHandler::SetEnemiesToKill, &G::SetEnemiesToKill);
    listen(RobotBattleHandler::SetEnemiesToKill, &G::SetEnemiesToKill);
    listen(RobotBattleHandler::ShowLevelObjective, &G::ShowLevelObjective);
    listen(GpUiManager::OnFlyPressed, &G::OnFlyPressed);
    listen(GpUiManager::OnFirePressed, &G::OnFirePressed);
    listen(GpUiManager::OnEquipWeaponPressed, &G::OnEquipWeaponPressed);
    listen(GpUiManager::OnRocketFirePressed, &G::OnRocketFirePressed);
    listen(GpUiManager::OnPickUpPressed, &G::OnPickUpPressed);
    listen(GpUiManager::DisableJoyStick, &G::DisableJoyStick);
    listen(GpUiManager::StopRobotFlying, &G::StopRobotFlying);
    listen(GpUiManager::ShowWarning, &G::ShowWarning);
    listen(GpUiManager::CancelWarning, &G::CancelWarning);
    listen(GpUiManager::OnRobotDied, &G::OnRobotDied);
    // The event names and the conversions do not match word for word: OnSwitchTojetMode turns the
    // robot into the ground car, while the flying car is reached through OnFlyingCarMode, from the
    // ground car.
    listen(GpUiManager::OnSwitchToRobotMode, &G::ConverToRobot);
    listen(GpUiManager::OnSwitchTojetMode, &G::ConvertToGroundcar);
    listen(GpUiManager::OnFlyingCarMode, &G::FlyingCarActive);
    listen(GpUiManager::OnGroundCarMode, &G::GroundCarActive);
    listen(GpUiManager::OnBoost, &G::BoostActive);
    listen(GpUiManager::OnBoostDeactive, &G::BoostDeActive);
    listen(LauncherMechanics_Handler::SetRocketButton, &G::SetRocketButton);
    listen(HeroControllerExtension::NormalizedHealthLeft, &G::NormalizedHealthLeft);
    listen(HeroControllerExtension::HasPickedUpPerson, &G::HasPickedUpPerson);
    listen(HeroControllerExtension::OnLandingEffect, &G::OnLandingEffect);
    listen(NPCAttack::ConsumePlayerHealth, &G::ConsumePlayerHealth);
    listen(MiniGun_FireScript_Handler::GunBulletsFired, &G::GunBulletsFired);
    listen(MiniGun_FireScript_Handler::SetYAxis, &G::SetYAxis);
    listen(HomingMissile_Launcher::RocketFired, &G::RocketFired);
    listen(ObjectiveDialogueHandler::ShowControls, &G::ShowControls);
    listen(PickUpHandler::OnPickingPosition, &G::OnPickingPosition);
    listen(AccidentHandler::ShowLevelObjective, &G::ShowLevelObjective);
    listen(HiestHandler::ShowLevelObjective, &G::ShowLevelObjective);
    listen(petrolPumpBlastHandler::ShowLevelObjective, &G::ShowLevelObjective);
    listen(PersonHitHandler::ShowLevelObjective, &G::ShowLevelObjective);
    listen(AmbulanceHandler::ShowLevelObjective, &G::ShowLevelObjective);
    listen(RoofTopFireHandler::ShowLevelObjective, &G::ShowLevelObjective);
    listen(TriosLevelHandler::ShowLevelObjective, &G::ShowLevelObjective);
    listen(FinalSpotHandler::LevelCompleteHandler, &G::LevelCompleteHandler);
    listen(CharacterDamage::EnemyKilled, &G::EnemyKilled);
    listen(LevelEndHandler::OnNextPressed, &G::OnNextPressed);
    listen(LevelEndHandler::OnRestartPressed, &G::OnRestartPressed);
    listen(HeroCtrl::RobotFlyingStopped, &G::RobotFlyingStopped);
    listen(PauseHandler::ShowGameControls, &G::ShowControls);
    listen(PauseHandler::OnRestartPressed, &G::OnRestartPressed);
    listen(TutorialHandler::LevelCompleteHandler, &G::TutuorialEnd);
    listen(TutorialHandler::DisableJoyStick, &G::DisableJoyStick);
    listen(TriosLevelHandler::SetPickUpPosition, &G::SetPickUpPosition);
    listen(DropPerson::OnDropingPosition, &G::OnDropingPosition);
}

engine::Sequence GamePlayManager::ConversionButtons() {
    co_await engine::wait(kConversionButtonsDelay);
    // Vehicle levels are played from the car, so the robot's camera goes off, the car's HUD
    // controls and the map come on, and the flying conversion is offered. The other levels keep
    // the robot's camera and offer the change between robot and car.
    if (GameConstants::is_vehicle_level(GameConstants::currentLevel)) {
        set_active(flyingConversionButtons, true);
        set_active(playerCam, false);
        if (GpUiManager* hud = gpUiManager.get()) hud->RccControlsActive();
        set_active(map, true);
    } else {
        set_active(playerCam, true);
        set_active(robocarConversionButtons, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Other entry points

void GamePlayManager::EnemyDied() {
    // Leads to the same count as the CharacterDamage::EnemyKilled event, so a kill must be
    // reported in one of the two ways; through both it would count twice.
    if (GamePlayManager* coordinator = instance.get()) coordinator->EnemyKilled();
}

void GamePlayManager::SetGamePaused(bool check) {
    if (GpUiManager* hud = gpUiManager.get()) hud->SetGamePaused(check);
}

// ---------------------------------------------------------------------------------------------
// Level configuration

void GamePlayManager::SetLevelType(int type) {
    engine::Log::write("GamePlayManager: level type " + std::to_string(type));
    currentLevelType = type;
    if (GpUiManager* hud = gpUiManager.get()) hud->SetLevelType(type);
}

void GamePlayManager::SetLevelObjectiveText(const std::string& text) {
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowObjectiveDialogue(text);
}

void GamePlayManager::ShowLevelObjective() {
    if (LevelHandler* level = levelHandler.get()) level->SetObjectiveText();
}

void GamePlayManager::ShowControls(engine::GameObject& dialogueReference) {
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowControls(dialogueReference);
}

void GamePlayManager::ShowWeaponary() {
    if (HeroControllerExtension* robot = playerControllerExtension.get()) robot->ShowWeaponary();
}

void GamePlayManager::SetStartPosition(MarkerRef start) {
    // The first level opens in the car, parked where the robot would stand.
    if (GameConstants::currentLevel == 0) place_at(groundCar, start);
    // Runs in the first level too, so that car and robot both start from the same marker there.
    place_at(myPlayer, start);
}

void GamePlayManager::SetPickUpPosition(MarkerRef position) {
    engine::Log::write("GamePlayManager: pick-up position " + describe_marker(position));
    // Kept until OnPickingPosition moves the robot there; a newer marker replaces this one.
    pickingUpPosition = position;
}

void GamePlayManager::OnPickingPosition() {
    if (GpUiManager* hud = gpUiManager.get()) hud->ManagePickUp();
    place_at(myPlayer, pickingUpPosition);
    pass_flight_state_to_hud();
}

void GamePlayManager::HasPickedUpPerson() {
    if (GpUiManager* hud = gpUiManager.get()) hud->HasPickedUp();
}

void GamePlayManager::OnDropingPosition() {}

void GamePlayManager::TutuorialEnd() {}

void GamePlayManager::DisableJoyStick() {
    if (HeroCtrl* controller = playerController.get()) {
        controller->h = 0.0f;
        controller->v = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------
// Enemy counter and completion

void GamePlayManager::SetEnemiesToKill(int count) {
    engine::Log::write("GamePlayManager: enemies to kill " + std::to_string(count));
    // The kills so far are left alone: a new total of 5 after 2 kills shows 2/5, and 3 more are
    // needed to reach it.
    totalEnemiesToKill = count;
    start_sequence(RefreshEnemyCounter(0.0f), "RefreshEnemyCounter");
}

void GamePlayManager::EnemyKilled() {
    ++enemiesKilledSoFar;
    // Tests for equality, not for at least: with 5 to kill, the fifth kill starts the completion
    // and a sixth does not start it again.
    const bool target_reached = totalEnemiesToKill == enemiesKilledSoFar;
    if (!GameConstants::is_contract_level(GameConstants::currentLevel)) {
        start_sequence(RefreshEnemyCounter(0.0f), "RefreshEnemyCounter");
        // A dual level is completed by its rescue only.
        if (target_reached && currentLevelType != 3) {
            // The HUD learns of the met goal at once, while the completion dialog follows only
            // after kCompletionDelay.
            if (GpUiManager* hud = gpUiManager.get()) hud->goal_met();
            start_sequence(CompleteAfterDelay(), "CompleteAfterDelay");
        }
        return;
    }
    // Contract levels never complete on kills: each cleared run repairs the robot. The arena's
    // counter shows each kill of the wave, its last one too, before the count starts again.
    if (GameConstants::currentLevel == kArenaLevel) show_enemy_counter();
    // With a target of 3 in the arena level, the third kill shows 3/3, the count drops to 0 below,
    // and the next kill shows 1/3.
    if (!target_reached) return;
    enemiesKilledSoFar = 0;
    // The count has already restarted here, so a missing robot costs the heal but does not hold up
    // the next run.
    HeroControllerExtension* robot = playerControllerExtension.get();
    if (robot == nullptr) return;
    robot->AddHealth(kContractHeal);
    // A cleared run heals twice by kContractHeal, except on kSingleHealLevel, where the first call
    // is the only one.
    if (GameConstants::currentLevel != kSingleHealLevel) robot->AddHealth(kContractHeal);
}

void GamePlayManager::LevelCompleteHandler() {
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLevelCompleteDialogue();
}

// The text is built after the wait, not before it, so kills or a new total that arrive in the
// meantime are shown as well.
engine::Sequence GamePlayManager::RefreshEnemyCounter(float delay) {
    co_await engine::wait(delay);
    show_enemy_counter();
}

void GamePlayManager::show_enemy_counter() {
    if (GpUiManager* hud = gpUiManager.get()) {
        hud->UpdateEnemyBar(std::to_string(enemiesKilledSoFar) + "/" +
                            std::to_string(totalEnemiesToKill));
    }
}

engine::Sequence GamePlayManager::CompleteAfterDelay() {
    co_await engine::wait(kCompletionDelay);
    LevelCompleteHandler();
}

// ---------------------------------------------------------------------------------------------
// Leaving the level

void GamePlayManager::OnNextPressed() { leave_level(); }

void GamePlayManager::OnRestartPressed() { leave_level(); }

void GamePlayManager::leave_level() {
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLoading();
    // Where the reload leads is up to the flags the dialog has just set.
    engine().load_scene(kMainScene);
}

// ---------------------------------------------------------------------------------------------
// Conversions between robot, ground car and flying car

void GamePlayManager::ConvertToGroundcar() { start_sequence(RobotToCar(), "RobotToCar"); }
// Each conversion hides the button for its own direction first and shows the one for the way back
// only after the new form has arrived, so that the return is not offered halfway through.
void GamePlayManager::ConverToRobot() { start_sequence(CarToRobot(), "CarToRobot"); }
void GamePlayManager::FlyingCarActive() { start_sequence(CarToJet(), "CarToJet"); }
void GamePlayManager::GroundCarActive() { start_sequence(JetToCar(), "JetToCar"); }

engine::Sequence GamePlayManager::RobotToCar() {
    set_active(carButton, false);
    // The model takes the robot's world placement before the robot is hidden, so the swap happens
    // on the spot.
    if (engine::GameObject* morph = transferRobo.get()) {
        if (const engine::GameObject* robot = myPlayer.get()) {
            morph->transform().set_position(robot->transform().position());
            morph->transform().set_rotation(robot->transform().rotation());
        }
    }
    if (GpUiManager* hud = gpUiManager.get()) hud->RobotControlsHide();
    set_jet_speed(0.0f);
    set_active(transferRobo, true);
    play_clip(convertedRobocarAnim, "converttocar");
    play_sound(robotConversionSound);
    set_active(playerCam, false);
    set_active(myPlayer, false);
    // Only the morph model stands for the player during this wait, so timeToTransform has to be
    // long enough for its clip to be seen through.
    co_await engine::wait(timeToTransform);
    // The pointers are fetched again after the wait: an object may have been destroyed meanwhile,
    // and a raw pointer kept from before would dangle.
    if (engine::GameObject* car = groundCar.get()) {
        if (const engine::GameObject* morph = transferRobo.get()) {
            // The car is set kCarAboveMorph above the model's origin while it is still waiting to
            // be switched on, so it appears there and not at the place it was left.
            car->transform().set_position(morph->transform().position() +
                                          glm::vec3(0.0f, kCarAboveMorph, 0.0f));
        }
    }
    // CarToRobot switches off this parent and not the car, whereas CarToJet switches off the car
    // itself. Both are therefore switched on here.
    set_active(groundcarParent, true);
    set_active(transferRobo, false);
    set_active(groundCar, true);
    set_active(car_camera, true);
    follow_on_minimap(groundCar);
    if (GpUiManager* hud = gpUiManager.get()) hud->RccControlsActive();
    log_arrival("car", groundCar);
    co_await engine::wait(kCarButtonDelay);
    set_active(robotButton, true);
}

engine::Sequence GamePlayManager::CarToRobot() {
    set_active(robotButton, false);
    if (GpUiManager* hud = gpUiManager.get()) hud->RccControlsHide();
    // The placement travels in two hops of local values: from car to model here, and from model to
    // robot after the wait. Each hop has to come before the receiving form is shown, or it would
    // appear for a moment at its old place.
    copy_local_placement(groundCar, transferRobo);
    set_active(transferRobo, true);
    play_clip(convertedRobocarAnim, "converttorobot");
    play_sound(robotConversionSound);
    set_active(groundcarParent, false);
    co_await engine::wait(timeToTransform);
    copy_local_placement(transferRobo, myPlayer);
    set_active(transferRobo, false);
    set_active(playerCam, true);
    set_active(myPlayer, true);
    set_active(car_camera, false);
    follow_on_minimap(myPlayer);
    if (GpUiManager* hud = gpUiManager.get()) hud->RobotControlsActive();
    log_arrival("robot", myPlayer);
    co_await engine::wait(kCarButtonDelay);
    set_active(carButton, true);
}

engine::Sequence GamePlayManager::CarToJet() {
    set_active(flyingcarActiveButton, false);
    copy_local_placement(groundCar, convertedcar);
    if (GpUiManager* hud = gpUiManager.get()) hud->RccControlsHide();
    // Set before the jet is switched on, so that it comes out hovering and not at the speed of an
    // earlier flight.
    set_jet_speed(0.0f);
    play_sound(boostSound);
    set_active(convertedcar, true);
    play_clip(convertedFlyingcarAnim, "startfly");
    set_active(groundCar, false);
    // Has to be done before the jet is activated below: FlightSystem::on_enable takes its heading
    // from the transform, and a later copy would be overruled by the attitude it keeps.
    copy_local_placement(convertedcar, jet);
    set_active(car_camera, false);
    co_await engine::wait(timeToTransform);
    set_active(jetParent, true);
    set_active(jetcam, true);
    set_active(jet, true);
    follow_on_minimap(jet);
    set_active(convertedcar, false);
    log_arrival("jet", jet);
    // The flight controls come one delay after the jet appears, and the button back to the car one
    // more after that.
    co_await engine::wait(kJetControlsDelay);
    if (GpUiManager* hud = gpUiManager.get()) hud->JetControlsActive();
    co_await engine::wait(kJetControlsDelay);
    set_active(flyingcarDeActiveButton, true);
}

engine::Sequence GamePlayManager::JetToCar() {
    set_active(flyingcarDeActiveButton, false);
    if (GpUiManager* hud = gpUiManager.get()) hud->JetControlsHide();
    set_jet_speed(0.0f);
    play_sound(robotConversionSound);
    copy_local_placement(jet, convertedcar);
    set_active(convertedcar, true);
    set_active(jet, false);
    // The car receives the jet's last placement by way of the model while it is still hidden, so
    // it is in place when the wait ends.
    copy_local_placement(convertedcar, groundCar);
    play_clip(convertedFlyingcarAnim, "endfly");
    set_active(jetcam, false);
    co_await engine::wait(timeToTransform);
    // Hidden again here and at the end, so that the button ends up off even if something showed it
    // during the waits.
    set_active(flyingcarDeActiveButton, false);
    set_active(convertedcar, false);
    set_active(car_camera, true);
    set_active(groundCar, true);
    // The minimap comes back to the car with it.
    follow_on_minimap(groundCar);
    log_arrival("car", groundCar);
    co_await engine::wait(kJetControlsDelay);
    if (GpUiManager* hud = gpUiManager.get()) hud->RccControlsActive();
    co_await engine::wait(kCarToJetButtonDelay);
    set_active(flyingcarActiveButton, true);
    set_active(flyingcarDeActiveButton, false);
}

void GamePlayManager::BoostActive() {
    if (engine::GameObject* cam = jetcam.get()) {
        if (auto* profile = cam->get_component<engine::PostProcessProfile>()) {
            // The effect needs a PostProcessProfile on the jet's camera. Without one, the
            // particles, the sound and the speed still change.
            profile->chromatic_aberration = true;
        }
    }
    set_active(boostParticles, true);
    play_sound(boostSound);
    set_jet_speed(kBoostSpeed);
}

void GamePlayManager::BoostDeActive() {
    set_active(boostParticles, false);
    if (engine::GameObject* cam = jetcam.get()) {
        if (auto* profile = cam->get_component<engine::PostProcessProfile>()) {
            profile->chromatic_aberration = false;
        }
    }
    // Goes to the cruise speed, not back to the speed before the boost: a jet that hovered at 0
    // flies on at kJetCruiseSpeed.
    set_jet_speed(kJetCruiseSpeed);
}

// Writes only the speed asked for; FlightSystem::throttle takes it up at its next fixed update.
// The conversions pass 0, the boost handlers the boost and cruise speeds.
void GamePlayManager::set_jet_speed(float speed) {
    if (const engine::GameObject* j = jet.get()) {
        if (auto* flight = j->get_component<FlightSystem>()) flight->forward_speed = speed;
    }
}

void GamePlayManager::follow_on_minimap(const Group& form) {
    if (MiniMap* m = miniMap.get()) m->set_target(form.get());
}

engine::Sequence GamePlayManager::JetEndCamActive() {
    if (const engine::GameObject* j = jet.get()) {
        // The end shot is found by its index among the jet's children, so reordering them changes
        // which object is switched on.
        if (engine::GameObject* shot = j->child(kJetEndCameraChild)) shot->set_active(true);
    }
    set_active(jetcam, false);
    if (GpUiManager* hud = gpUiManager.get()) hud->JetControlsHide();
    co_await engine::wait(kJetEndCamDelay);
    // The time scale is shared by the whole game and is set back only by the last line, to 1 and
    // not to an earlier value. The sequence therefore has to run to its end.
    engine::Time::set_time_scale(kJetEndCamTimeScale);
    co_await engine::wait(kJetEndCamSeconds);
    engine::Time::set_time_scale(1.0f);
}

// ---------------------------------------------------------------------------------------------
// Combat input, health and damage

void GamePlayManager::OnFirePressed(bool pressed) {
    if (MiniGun_FireScript_Handler* gun = miniGunFireHandler.get()) gun->fireButton_State(pressed);
    if (MiniGun_FireScript_Handler* gun = miniGunFireHandler2.get()) gun->fireButton_State(pressed);
}

void GamePlayManager::OnFireDown() {
    // Keeps at most one FireStart pending: a second press drops the first and begins the opening
    // time again.
    stop_sequence(fireCo);
    fireCo = start_sequence(FireStart(), "FireStart");
}

engine::Sequence GamePlayManager::FireStart() {
    // Both barrels are optional, and the wait below runs either way, so firing starts
    // kGunOpenSeconds after the press with or without a clip.
    for (const auto* barrel : {&Gun, &Gun1}) {
        if (engine::AnimationPlayer* gun = barrel->get()) {
            gun->set_speed("gun_open", kGunClipSpeed);
            gun->play("gun_open");
        }
    }
    co_await engine::wait(kGunOpenSeconds);
    OnFirePressed(true);
}

void GamePlayManager::OnFireUp() {
    // Must come before the guns are told to stop. On a release during the opening time, FireStart
    // would otherwise still send its true after the false here, and the guns would fire with no
    // button held.
    stop_sequence(fireCo);
    fireCo = {};
    OnFirePressed(false);
    for (const auto* barrel : {&Gun, &Gun1}) {
        if (engine::AnimationPlayer* gun = barrel->get()) {
            gun->set_speed("gun_close", kGunClipSpeed);
            gun->play("gun_close");
        }
    }
}

void GamePlayManager::OnEquipWeaponPressed() {
    HeroCtrl* controller = playerController.get();
    if (controller == nullptr) return;
    // Makes a short pulse: the flag flips here and CombatTogglePulse flips it back, as from false
    // to true to false. Flipping instead of setting works from either state, and overlapping
    // presses still add up to an even number of flips.
    controller->doCombat = !controller->doCombat;
    start_sequence(CombatTogglePulse(), "CombatTogglePulse");
}

engine::Sequence GamePlayManager::CombatTogglePulse() {
    co_await engine::wait(kCombatTogglePulse);
    if (HeroCtrl* controller = playerController.get()) controller->doCombat = !controller->doCombat;
}

void GamePlayManager::OnRocketFirePressed() {
    if (LauncherMechanics_Handler* launcher = rocketLauncherHandler.get()) {
        launcher->rocketLauncher_Clicked();
    }
}

void GamePlayManager::SetRocketButton(bool check) {
    if (GpUiManager* hud = gpUiManager.get()) hud->setRocketLauncherButton(check);
}

// The gun reads the enemy's hit points as soon as this returns: the damage must be in by then.
void GamePlayManager::GunBulletsFired(engine::GameObject& enemy) {
    CharacterDamage* target = CharacterDamage::of(enemy);
    if (target == nullptr) return;
    // A whole number is drawn for each call and scaled afterwards, so the damage itself may be
    // fractional: a roll of 5 at a scale of 0.5 gives 2.5.
    const float damage =
        static_cast<float>(engine::Random::range(kMinigunLeast, kMinigunMostExclusive)) *
        damageScale;
    target->ApplyDamage(damage, glm::vec3(0.0f), glm::vec3(0.0f), myPlayer.get(), true, false,
                        nullptr, 0.0f);
}

void GamePlayManager::RocketFired(engine::GameObject& enemy, HomingMissile_Launcher& missile) {
    // Comes before the check below, so the missile is used up even when what it hit has no
    // CharacterDamage.
    missile.DestroyGameobject();
    CharacterDamage* target = CharacterDamage::of(enemy);
    if (target == nullptr) return;
    target->ApplyDamage(kRocketHitDamage * damageScale, glm::vec3(0.0f), glm::vec3(0.0f),
                        myPlayer.get(), true, false, nullptr, 0.0f);
}

void GamePlayManager::SetYAxis(int minY, int maxY) {
    if (OrbitCamera* cam = playerCamera.get()) cam->set_tilt_limits(minY, maxY);
}

void GamePlayManager::ConsumePlayerHealth(float damage) {
    // The health bar is not written here; it follows from the NormalizedHealthLeft event.
    if (auto* robot = playerControllerExtension.get()) robot->ApplyDamage(damage);
}

void GamePlayManager::NormalizedHealthLeft(float fraction) {
    if (GpUiManager* hud = gpUiManager.get()) hud->UpdateHealthBar(fraction);
}

void GamePlayManager::ShowWarning() {
    // The flag outlasts the beep: WarningBeepTimer silences the sound but leaves the flag set, so
    // repeated calls stay quiet until CancelWarning clears it.
    if (GameConstants::isShowingWarning) return;
    GameConstants::isShowingWarning = true;
    if (SoundManager* s = sound()) s->PlayWarningBeepSound(true);
    // A beep left over from an earlier warning must not cut this one short.
    stop_sequence(warningTimer_);
    warningTimer_ = start_sequence(WarningBeepTimer(), "WarningBeepTimer");
}

engine::Sequence GamePlayManager::WarningBeepTimer() {
    co_await engine::wait(kWarningBeepSeconds);
    if (SoundManager* s = sound()) s->PlayWarningBeepSound(false);
}

void GamePlayManager::CancelWarning() {
    GameConstants::isShowingWarning = false;
    // The beep is ended right here, so the timer that would have ended it later is no longer
    // needed.
    stop_sequence(warningTimer_);
    if (SoundManager* s = sound()) s->PlayWarningBeepSound(false);
    ApplyRobotTextures();
}

void GamePlayManager::OnRobotDied() { start_sequence(RobotDeath(), "RobotDeath"); }

engine::Sequence GamePlayManager::RobotDeath() {
    // The wreck takes the robot's place and facing before the two are swapped, so the robot seems
    // to break down where it stood.
    if (engine::GameObject* wreck = robotDeathScene.get()) {
        if (const engine::GameObject* robot = myPlayer.get()) {
            wreck->transform().set_position(robot->transform().position());
            wreck->transform().set_rotation(robot->transform().rotation());
        }
    }
    set_active(myPlayer, false);
    set_active(robotDeathScene, true);
    if (SoundManager* s = sound()) s->PlaySparkSound(true);
    // The fail dialog appears after this wait and the next one together. The SoundManager is
    // fetched anew after each, as it may be gone by then.
    co_await engine::wait(kDeathSparkSeconds);
    if (SoundManager* s = sound()) s->PlaySparkSound(false);
    set_active(flareParticles, false);
    // The wreck powers down as its sparks die out; the clip ends on its own.
    if (SoundManager* s = sound()) s->PlayRobotOffSound(true);
    co_await engine::wait(kDeathToFailDialog);
    if (SoundManager* s = sound()) s->PlayRobotOffSound(false);
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLevelFailDialogue();
}

void GamePlayManager::OnLandingEffect() {
    set_active(dustParticles, true);
    if (ShakeCamera* shake = camObj.get()) {
        shake->shakeIntensity = kLandingShakeIntensity;
        shake->DoShake();
    }
    start_sequence(LandingDust(), "LandingDust");
}

engine::Sequence GamePlayManager::LandingDust() {
    co_await engine::wait(kLandingDustSeconds);
    set_active(dustParticles, false);
}

void GamePlayManager::JethealthBar(float hitPoints) {
    // The amount only decides whether the hit counts: 5 and 50 both lower the bar by the same
    // kJetHitShare, while 0 or less leaves it alone.
    if (hitPoints <= 0.0f) return;
    if (engine::Image* bar = healthBarFiller.get()) {
        bar->set_fill_amount(bar->fill_amount() - kJetHitShare);
    }
}

// ---------------------------------------------------------------------------------------------
// Flight and carrying

// The HUD hears the state from before the request; RobotFlyingStopped corrects it.
void GamePlayManager::OnFlyPressed() {
    if (HeroCtrl* controller = playerController.get()) {
        // PlayerState() is true in flight, so one button serves for taking off and for landing.
        if (controller->PlayerState()) {
            controller->StopFlying();
        } else {
            controller->StartFlying();
        }
    }
    pass_flight_state_to_hud();
}

void GamePlayManager::OnPickUpPressed() {
    HeroCtrl* controller = playerController.get();
    if (controller == nullptr) return;
    controller->PickUpPerson();
    // Refused (in flight, or in any state but on foot): the person still waits, and so does
    // the control the HUD hid at the press.
    if (controller->isPersonInHand) return;
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowPickUpControl();
}

void GamePlayManager::StopRobotFlying() {
    if (HeroCtrl* controller = playerController.get()) controller->StopFlying();
}

void GamePlayManager::RobotFlyingStopped() { pass_flight_state_to_hud(); }

void GamePlayManager::pass_flight_state_to_hud() {
    // Reads the state at the moment of the call, so whoever changes it has to call this again;
    // RobotFlyingStopped does so when a flight has ended.
    const HeroCtrl* controller = playerController.get();
    GpUiManager* hud = gpUiManager.get();
    if (controller != nullptr && hud != nullptr) hud->SetFlying(controller->PlayerState());
}

}  // namespace velmaro
