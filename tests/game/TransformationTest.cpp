// The four conversions between the player's forms, timed through the real main scene, and
// the flying car's boost and end camera.

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimationPlayer.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/render/PostProcessProfile.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/FlightSystem.hpp"
#include "gameplay/MiniMap.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "scenes/PlayerAssembly.hpp"

namespace velmaro {
namespace {

using played_level::kButtonsShown;
using P = PlayerAssembly::Paths;

// The names by which click() and pressable() find the four conversion buttons.
constexpr const char* kToCar = "GpUiManager.SwitchJetModePressed";
constexpr const char* kToRobot = "GpUiManager.SwitchRobotModePressed";
constexpr const char* kTakeOff = "GpUiManager.FlyingCarPressed";
constexpr const char* kLand = "GpUiManager.GroundCarActivePressed";
// Margins around a deadline. A test looks 0.04 s before it, when nothing may have changed, and
// 0.04 s after it, when the change must be there, so an event is pinned to a window of 0.08 s.
constexpr float kJustBefore = 0.04f;
constexpr float kJustAfter = 0.04f;

class TransformationTest : public played_level::PlayedLevel {
protected:
    // Read from the game's tuning, so the tests follow a changed conversion time.
    float morph() const { return content().tuning.timeToTransform; }
    GpUiManager& hud() const { return *GpUiManager::instance.get(); }
    engine::GameObject* minimap_target() const { return coordinator().miniMap->target(); }
    FlightSystem& jet_flight() const { return *coordinator().jet->get_component<FlightSystem>(); }
    // The animation player sits on the model's first child, not on the group itself.
    const engine::AnimationPlayer& morph_clips(const GamePlayManager::Group& model) const {
        return *model->child(0)->get_component<engine::AnimationPlayer>();
    }
    // Waits `seconds`, checking every frame that neither robot-car button can be pressed.
    void wait_without_buttons(float seconds) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could drop one when the
        // division lands just below a whole number.
        for (int i = 0; i < static_cast<int>(seconds / played_level::kFrame + 0.5f); ++i) {
            frames(1);
            // A failed ASSERT leaves only this helper; the calling test goes on with its next
            // line.
            ASSERT_FALSE(pressable(kToCar)) << "frame " << i;
            ASSERT_FALSE(pressable(kToRobot)) << "frame " << i;
        }
    }
};

// Level 3 starts as the robot. The click swaps in the morph model at once, the car replaces it
// after morph() seconds, and the button back appears kCarButtonDelay after that.
TEST_F(TransformationTest, RobotToCarPutsTheCarFiveUnitsAboveTheMorphWithItsOldHeading) {
    start_level(3);
    wait(kButtonsShown + 0.1f);
    GamePlayManager& gm = coordinator();
    engine::GameObject& robot = *gm.myPlayer.get();
    engine::GameObject& car = *gm.groundCar.get();
    // A heading set by hand tells the two possible outcomes apart: the car must keep this one and
    // not take over the robot's.
    car.transform().set_euler_angles({0.0f, 123.0f, 0.0f});  // where the car last faced
    const glm::quat car_heading = car.transform().rotation();
    const glm::vec3 robot_at = robot.transform().position();
    const glm::quat robot_facing = robot.transform().rotation();
    // Unlike the default of 0.8, this value shows that the conversion sound really takes its
    // volume from soundValue.
    SoundManager::instance->soundValue = 0.35f;

    click(kToCar);
    EXPECT_FALSE(shown(gm.carButton));
    EXPECT_TRUE(shown(gm.transferRobo));
    // The morph model takes over the robot's place and facing exactly, so the swap does not show
    // as a jump.
    EXPECT_EQ(gm.transferRobo->transform().position(), robot_at);
    EXPECT_EQ(gm.transferRobo->transform().rotation(), robot_facing);
    EXPECT_EQ(morph_clips(gm.transferRobo).current_clip(), "converttocar");
    EXPECT_FALSE(shown(gm.myPlayer));
    EXPECT_FALSE(shown(gm.playerCam));
    EXPECT_FALSE(shown(hud().robotCanvas));
    EXPECT_EQ(gm.robotConversionSound->play_count(), 1u);
    EXPECT_FLOAT_EQ(gm.robotConversionSound->volume(), 0.35f);  // the effects volume

    wait_without_buttons(morph() - kJustBefore);
    EXPECT_FALSE(shown(gm.groundCar));
    wait_without_buttons(kJustBefore + kJustAfter);
    EXPECT_TRUE(shown(gm.groundCar));
    EXPECT_FALSE(shown(gm.transferRobo));
    EXPECT_TRUE(shown(gm.car_camera));
    EXPECT_TRUE(shown(hud().rccCanvas));
    EXPECT_EQ(minimap_target(), &car);
    const glm::vec3 morph_at = gm.transferRobo->transform().position();
    EXPECT_NEAR(car.transform().position().x, morph_at.x, 1e-3f);
    EXPECT_NEAR(car.transform().position().z, morph_at.z, 1e-3f);
    // The height gets a wider tolerance than x and z, because the physics may already have moved
    // the car in the few frames since it appeared.
    EXPECT_NEAR(car.transform().position().y, morph_at.y + GamePlayManager::kCarAboveMorph, 0.05f);
    // A quaternion and its negative describe the same rotation, hence the absolute value. A
    // product of 0.9999 allows a difference of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(car.transform().rotation(), car_heading)), 0.9999f);

    // The clock stands 0.04 s past the car's appearance. Waiting the delay less 0.08 s stops 0.04
    // s short of the button's deadline, and the 0.08 s after that carry it 0.04 s beyond.
    wait_without_buttons(GamePlayManager::kCarButtonDelay - kJustBefore - kJustAfter);
    wait(kJustBefore + kJustAfter);
    EXPECT_TRUE(pressable(kToRobot));
    EXPECT_FALSE(pressable(kToCar));
}

// The car is driven away first, so the robot can only pass by taking the car's present position
// and not the one where it was last a robot.
TEST_F(TransformationTest, CarToRobotPutsTheRobotExactlyWhereTheCarWas) {
    start_level(3);
    wait(kButtonsShown + 0.1f);
    GamePlayManager& gm = coordinator();
    click(kToCar);
    wait(morph() + GamePlayManager::kCarButtonDelay + 0.1f);
    // Drive off a little first.
    engine::Input::set_axis("Vertical", 1.0f);
    wait(2.0f);
    // Two seconds without throttle let the car slow down before it is converted.
    engine::Input::set_axis("Vertical", 0.0f);
    wait(2.0f);

    click(kToRobot);
    // The car's parent group is switched off by the click, so this is the place where the car was
    // left.
    const glm::vec3 car_at = gm.groundCar->transform().position();
    EXPECT_FALSE(shown(gm.groundcarParent));
    EXPECT_FALSE(shown(hud().rccCanvas));
    EXPECT_EQ(gm.transferRobo->transform().position(), car_at);
    EXPECT_EQ(morph_clips(gm.transferRobo).current_clip(), "converttorobot");

    wait_without_buttons(morph() - kJustBefore);
    EXPECT_FALSE(shown(gm.myPlayer));
    // Steps one frame at a time and stops in the frame the robot appears; a single longer wait
    // would run past it.
    for (int i = 0; i < 4 && !shown(gm.myPlayer); ++i) frames(1);
    ASSERT_TRUE(shown(gm.myPlayer));
    // Checked in the frame it came back in, before the physics moves it.
    EXPECT_EQ(gm.myPlayer->transform().position(), car_at);
    EXPECT_TRUE(shown(gm.playerCam));
    EXPECT_FALSE(shown(gm.car_camera));
    EXPECT_TRUE(shown(hud().robotCanvas));
    EXPECT_EQ(minimap_target(), gm.myPlayer.get());

    wait_without_buttons(GamePlayManager::kCarButtonDelay - kJustBefore - kJustAfter);
    wait(kJustBefore + kJustAfter);
    EXPECT_TRUE(pressable(kToCar));
}

// Level 0 starts as the car. After take-off the jet appears at morph(), its controls one
// kJetControlsDelay later and the land button one more after that.
TEST_F(TransformationTest, CarToJetShowsTheJetControlsASecondLaterAndTheLandButtonASecondAfter) {
    start_level(0);
    wait(kButtonsShown + 0.1f);
    GamePlayManager& gm = coordinator();
    ASSERT_TRUE(pressable(kTakeOff));
    engine::GameObject& car = *gm.groundCar.get();
    // A speed left over from an earlier flight; the take-off has to set it back to 0.
    jet_flight().forward_speed = 20.0f;

    click(kTakeOff);
    EXPECT_FALSE(pressable(kTakeOff));
    EXPECT_FALSE(shown(gm.groundCar));
    EXPECT_TRUE(shown(gm.convertedcar));
    EXPECT_EQ(gm.convertedcar->transform().local_position(), car.transform().local_position());
    EXPECT_EQ(gm.jet->transform().local_position(), car.transform().local_position());
    EXPECT_FALSE(shown(gm.car_camera));
    EXPECT_FALSE(shown(hud().rccCanvas));
    EXPECT_EQ(jet_flight().forward_speed, 0.0f);
    EXPECT_EQ(morph_clips(gm.convertedcar).current_clip(), "startfly");
    EXPECT_EQ(gm.boostSound->play_count(), 1u);

    wait(morph() - kJustBefore);
    EXPECT_FALSE(shown(gm.jet));
    wait(kJustBefore + kJustAfter);
    EXPECT_TRUE(shown(gm.jet));
    EXPECT_TRUE(shown(gm.jetcam));
    EXPECT_FALSE(shown(gm.convertedcar));
    EXPECT_EQ(minimap_target(), gm.jet.get());
    EXPECT_FALSE(shown(hud().jetCanvas));
    // The clock is already 0.04 s past the jet's appearance, so each wait of one full delay ends
    // 0.04 s past the next deadline.
    wait(GamePlayManager::kJetControlsDelay);
    EXPECT_TRUE(shown(hud().jetCanvas));
    EXPECT_FALSE(pressable(kLand));
    wait(GamePlayManager::kJetControlsDelay);
    EXPECT_TRUE(pressable(kLand));
    EXPECT_FALSE(pressable(kTakeOff));
}

// The car and its camera return after morph(), its controls one kJetControlsDelay later, and the
// take-off button only kCarToJetButtonDelay after the controls.
TEST_F(TransformationTest, JetToCarBringsTheCarControlsBackASecondLaterAndTakeOffThreeAfter) {
    start_level(0);
    wait(kButtonsShown + 0.1f);
    GamePlayManager& gm = coordinator();
    click(kTakeOff);
    wait(morph() + 2.0f * GamePlayManager::kJetControlsDelay + 0.1f);
    // Flies the jet off for a moment, so that landing at its position differs from returning to
    // where the car took off.
    engine::Input::set_axis("PlaneVertical", 0.3f);
    wait(1.5f);
    engine::Input::set_axis("PlaneVertical", 0.0f);
    // Read before the click and compared exactly below: the morph model and the hidden car must
    // both take over the jet's last position.
    const glm::vec3 jet_at = gm.jet->transform().local_position();

    click(kLand);
    EXPECT_FALSE(shown(gm.jet));
    EXPECT_FALSE(shown(gm.jetcam));
    EXPECT_FALSE(shown(hud().jetCanvas));
    EXPECT_EQ(jet_flight().forward_speed, 0.0f);
    EXPECT_EQ(gm.convertedcar->transform().local_position(), jet_at);
    EXPECT_EQ(gm.groundCar->transform().local_position(), jet_at);
    EXPECT_EQ(morph_clips(gm.convertedcar).current_clip(), "endfly");

    wait(morph() + kJustAfter);
    EXPECT_TRUE(shown(gm.groundCar));
    EXPECT_TRUE(shown(gm.car_camera));
    EXPECT_FALSE(shown(gm.convertedcar));
    EXPECT_EQ(minimap_target(), gm.groundCar.get());
    EXPECT_FALSE(shown(hud().rccCanvas));
    wait(GamePlayManager::kJetControlsDelay);
    EXPECT_TRUE(shown(hud().rccCanvas));
    // Again the delay less both margins: this stops 0.04 s before the take-off button is due, and
    // the next wait goes 0.04 s past it.
    wait(GamePlayManager::kCarToJetButtonDelay - kJustBefore - kJustAfter);
    EXPECT_FALSE(pressable(kTakeOff));
    wait(kJustBefore + kJustAfter);
    EXPECT_TRUE(pressable(kTakeOff));
    EXPECT_FALSE(pressable(kLand));
}

// Press and release are checked with no frame run in between, so speed, particles and sound must
// change in the button's own handlers.
TEST_F(TransformationTest, TheBoostRunsAtOneHundredFiftyAndDropsBackToTwenty) {
    start_level(0);
    wait(kButtonsShown + 0.1f);
    GamePlayManager& gm = coordinator();
    click(kTakeOff);
    wait(morph() + 2.0f * GamePlayManager::kJetControlsDelay + 0.1f);
    auto& profile = *gm.jetcam->get_component<engine::PostProcessProfile>();
    // Held as a button and not clicked by name, because pressing and letting go are checked
    // separately.
    engine::Button& boost = button("GpUiManager.JetBoostPressed");
    // The take-off has already played this sound, so the check is for one more play and not for a
    // count of one.
    const auto sounds_before = gm.boostSound->play_count();

    ASSERT_TRUE(boost.press());
    EXPECT_EQ(jet_flight().forward_speed, GamePlayManager::kBoostSpeed);
    EXPECT_TRUE(profile.chromatic_aberration_shown());
    EXPECT_TRUE(shown(gm.boostParticles));
    EXPECT_EQ(gm.boostSound->play_count(), sounds_before + 1);
    ASSERT_TRUE(boost.release());
    EXPECT_EQ(jet_flight().forward_speed, GamePlayManager::kJetCruiseSpeed);
    EXPECT_FALSE(profile.chromatic_aberration);
    EXPECT_FALSE(shown(gm.boostParticles));
}

TEST_F(TransformationTest, TheEndCameraSlowsTheClockForTwoSecondsOfGameTime) {
    start_level(0);
    wait(kButtonsShown + 0.1f);
    GamePlayManager& gm = coordinator();
    click(kTakeOff);
    wait(morph() + 2.0f * GamePlayManager::kJetControlsDelay + 0.1f);
    gm.start_sequence(gm.JetEndCamActive(), "JetEndCamActive");
    EXPECT_TRUE(gm.jet->child(GamePlayManager::kJetEndCameraChild)->active_self());
    // The camera is reached by its index among the jet's children; the name check catches a change
    // in their order.
    EXPECT_EQ(gm.jet->child(GamePlayManager::kJetEndCameraChild)->name(), "EndCamera");
    EXPECT_FALSE(shown(gm.jetcam));
    EXPECT_FALSE(shown(hud().jetCanvas));
    // The clock is still normal at 0.18 s and slowed at 0.22 s, which puts the change at about 0.2
    // s.
    wait(0.18f);
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
    wait(0.04f);
    EXPECT_EQ(engine::Time::time_scale(), GamePlayManager::kJetEndCamTimeScale);
    // Two seconds of game time last 2 / scale seconds of real time; a scale of 0.5, for instance,
    // would make them 4 s. Counted from 0.2 s, this wait ends 0.08 s before the clock is due to
    // recover, and the next one 0.07 s after.
    wait(2.0f / GamePlayManager::kJetEndCamTimeScale - 0.1f);
    EXPECT_EQ(engine::Time::time_scale(), GamePlayManager::kJetEndCamTimeScale);
    wait(0.15f);
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
}

}  // namespace
}  // namespace velmaro
