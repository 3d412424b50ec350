#pragma once
// The hub of a running level. It listens to every broadcast of the level configuration, the
// HUD, the mission handlers, the weapons, the enemies and the robot, applies the level's
// set-up to the player, turns mission outcomes into the level-complete dialog and turns
// "next" and "restart" into a reload of the main scene. One per load of the main scene.

#include <array>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationPlayer.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Image.hpp"
#include "level/LevelModel.hpp"

namespace velmaro {

class FlightSystem;
class GpUiManager;
class HeroControllerExtension;
class HeroCtrl;
class HomingMissile_Launcher;
class LauncherMechanics_Handler;
class LevelHandler;
class MiniGun_FireScript_Handler;
class MiniMap;
class OrbitCamera;
class ShakeCamera;

class GamePlayManager : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;

    // The first coordinator of this scene load; later ones leave it as it is.
    static inline engine::Ref<GamePlayManager> instance;

    static constexpr const char* kMainScene = "GamePlay";
    static constexpr float kFirstCounterRefresh = 10.0f;
    static constexpr float kConversionButtonsDelay = 12.0f;
    static constexpr float kCompletionDelay = 1.5f;
    static constexpr float kContractHeal = 10.0f;
    // The arena: the one contract whose HUD counts its waves' kills; it repairs half as much
    // per cleared wave.
    static constexpr int kArenaLevel = 17;
    static constexpr int kSingleHealLevel = kArenaLevel;
    static constexpr float kCombatTogglePulse = 0.1f;
    static constexpr float kGunClipSpeed = 5.0f;
    static constexpr float kGunOpenSeconds = 0.7f;
    static constexpr int kMinigunLeast = 3;
    static constexpr int kMinigunMostExclusive = 8;
    static constexpr float kRocketHitDamage = 2000.0f;
    static constexpr float kWarningBeepSeconds = 10.0f;
    static constexpr float kLandingShakeIntensity = 0.2f;
    static constexpr float kLandingDustSeconds = 0.5f;
    static constexpr float kDeathSparkSeconds = 3.0f;
    static constexpr float kDeathToFailDialog = 1.0f;
    static constexpr float kCarAboveMorph = 5.0f;
    static constexpr float kCarButtonDelay = 5.0f;
    static constexpr float kJetControlsDelay = 1.0f;
    static constexpr float kCarToJetButtonDelay = 3.0f;
    static constexpr float kBoostSpeed = 150.0f;
    static constexpr float kJetCruiseSpeed = 20.0f;
    static constexpr std::size_t kJetEndCameraChild = 9;
    static constexpr float kJetEndCamDelay = 0.2f;
    static constexpr float kJetEndCamTimeScale = 0.6f;
    static constexpr float kJetEndCamSeconds = 2.0f;
    // Five hits empty the jet's health bar.
    static constexpr float kJetHitShare = 0.2f;
    static constexpr std::size_t kSubscriptionCount = 52;

    // Car colour of each robot index: blue, magenta, green, gray.
    static constexpr std::array<glm::vec4, 4> kCarColours = {
        glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), glm::vec4(1.0f, 0.0f, 1.0f, 1.0f),
        glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)};

    // The player and what is found on it at start-up.
    Group myPlayer;
    Group playerCam;
    engine::Ref<HeroCtrl> playerController;
    engine::Ref<HeroControllerExtension> playerControllerExtension;
    engine::Ref<OrbitCamera> playerCamera;
    engine::Ref<ShakeCamera> camObj;

    engine::Ref<GpUiManager> gpUiManager;
    engine::Ref<LevelHandler> levelHandler;

    // Level state.
    MarkerRef pickingUpPosition;
    int totalEnemiesToKill = 0;
    int enemiesKilledSoFar = 0;
    int currentLevelType = 0;

    // Robot appearance, one texture per robot index 0 to 3.
    std::vector<std::string> robotBodyTexture;
    std::vector<std::string> robotHatTexture;
    std::shared_ptr<engine::Material> robotBody;
    std::shared_ptr<engine::Material> robotHat;
    std::shared_ptr<engine::Material> carMaterial;
    std::shared_ptr<engine::Material> wigsMaterial;

    Group dummyEnv;
    Group map;
    Group loading;

    // Conversions between the player's forms.
    Group flyingConversionButtons;
    Group robocarConversionButtons;
    Group convertedcar;
    Group transferRobo;
    engine::Ref<engine::AnimationPlayer> convertedFlyingcarAnim;
    engine::Ref<engine::AnimationPlayer> convertedRobocarAnim;
    Group groundCar;
    Group groundcarParent;
    Group car_camera;
    Group jet;
    Group jetParent;
    Group jetcam;
    Group robotButton;
    Group carButton;
    Group flyingcarActiveButton;
    Group flyingcarDeActiveButton;
    engine::Ref<engine::SoundPlayer> robotConversionSound;
    engine::Ref<engine::SoundPlayer> boostSound;
    Group boostParticles;
    float timeToTransform = 0.0f;
    // What the minimap follows: the form the player drives.
    engine::Ref<MiniMap> miniMap;

    // Combat, damage and the robot's death.
    // The played robot's power: times the minigun's and the rocket's damage.
    float damageScale = 1.0f;
    Group dustParticles;
    Group robotDeathScene;
    Group flareParticles;
    engine::Ref<engine::Image> healthBarFiller;
    engine::Ref<engine::AnimationPlayer> Gun;
    engine::Ref<engine::AnimationPlayer> Gun1;
    engine::Ref<MiniGun_FireScript_Handler> miniGunFireHandler;
    engine::Ref<MiniGun_FireScript_Handler> miniGunFireHandler2;
    engine::Ref<LauncherMechanics_Handler> rocketLauncherHandler;
    // The running fire-start sequence, if any.
    engine::SequenceHandle fireCo;

    void awake() override;
    void on_enable() override;
    void start() override;
    void on_disable() override;

    // Called by a dying enemy.
    static void EnemyDied();
    void SetGamePaused(bool check);
    std::size_t subscription_count() const { return subscriptions_.size(); }

    // Level configuration.
    void SetLevelType(int type);
    void SetLevelObjectiveText(const std::string& text);
    void ShowLevelObjective();
    void ShowControls(engine::GameObject& dialogueReference);
    void ShowWeaponary();
    void SetStartPosition(MarkerRef start);
    void SetPickUpPosition(MarkerRef position);
    void OnPickingPosition();
    void HasPickedUpPerson();
    void OnDropingPosition();
    void TutuorialEnd();
    void DisableJoyStick();

    // Enemy counter and completion.
    void SetEnemiesToKill(int count);
    void EnemyKilled();
    void LevelCompleteHandler();

    // Leaving the level.
    void OnNextPressed();
    void OnRestartPressed();

    // Conversions.
    void ConverToRobot();
    void ConvertToGroundcar();
    void FlyingCarActive();
    void GroundCarActive();
    void BoostActive();
    void BoostDeActive();
    // The jet's end-of-level shot, started by name from the scene.
    engine::Sequence JetEndCamActive();

    // Combat input, health and damage.
    void OnFirePressed(bool pressed);
    // For scenes that bind the fire control's press and release: the barrels open first.
    void OnFireDown();
    void OnFireUp();
    void OnEquipWeaponPressed();
    void OnRocketFirePressed();
    void SetRocketButton(bool check);
    void GunBulletsFired(engine::GameObject& enemy);
    void RocketFired(engine::GameObject& enemy, HomingMissile_Launcher& missile);
    void SetYAxis(int minY, int maxY);
    void ConsumePlayerHealth(float damage);
    void NormalizedHealthLeft(float fraction);
    void ShowWarning();
    void CancelWarning();
    void OnRobotDied();
    void OnLandingEffect();
    // After every hit on the player's jet, with the hit points it has left.
    void JethealthBar(float hitPoints);

    // Flight and carrying.
    void OnFlyPressed();
    void OnPickUpPressed();
    void StopRobotFlying();
    void RobotFlyingStopped();

private:
    void find_player_parts();
    void ApplyRobotTextures();
    void ApplyCarColour();
    void subscribe_all();
    template <typename... Args>
    void listen(engine::Event<Args...>& event, void (GamePlayManager::*handler)(Args...));
    void pass_flight_state_to_hud();
    void set_jet_speed(float speed);
    void follow_on_minimap(const Group& form);
    void leave_level();

    engine::Sequence RefreshEnemyCounter(float delay);
    void show_enemy_counter();
    engine::Sequence CompleteAfterDelay();
    engine::Sequence ConversionButtons();
    engine::Sequence CombatTogglePulse();
    engine::Sequence FireStart();
    engine::Sequence WarningBeepTimer();
    engine::Sequence LandingDust();
    engine::Sequence RobotDeath();
    engine::Sequence RobotToCar();
    engine::Sequence CarToRobot();
    engine::Sequence CarToJet();
    engine::Sequence JetToCar();

    std::vector<engine::Subscription> subscriptions_;
    engine::SequenceHandle warningTimer_;
};

}  // namespace velmaro
