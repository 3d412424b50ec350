// The robot's controller: take-off and landing through their 0.1 s pulses, the flight step,
// carrying a person, and the locomotion on foot.

#include <cmath>
#include <ostream>

#include <glm/geometric.hpp>

#include "combat/MiniGun_FireScript_Handler.hpp"
#include "game/PlayerTestKit.hpp"

namespace velmaro {
namespace {

using player_test::Counter;
using player_test::PlayerTest;
using player_test::steps;

// Drives the robot mostly through what the player has, that is HUD events, stick axes and the jump
// button, and reads the outcome from the body, the animator, the HUD flag and the counted events.
// Set-up builds the scene, and time then moves on only through step and run. Take-off and landing
// are requests that a 0.1 s check confirms later, so the flight tests assert once right after the
// press and again after that check. The parameterised fixtures derive from this one to run the
// same steps from different starting states.
class HeroCtrlTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        build();
    }
    // The fly button of the HUD, through the coordinator.
    void fly_button() { GpUiManager::OnFlyPressed.raise(); }
    // Half a second is well past the 0.1 s check, so the HUD flag is set and the arrival event has
    // been raised by the time this returns. Counters created after the call therefore see only
    // what the test does next.
    void take_off_fully() {
        fly_button();
        run(0.5f);
        ASSERT_EQ(ctrl().baseState, BaseState::Fly);
    }
    std::uint64_t take_off_sounds() const { return sounds().flyTakeOff->play_count(); }
    float rising() const { return robot_.body->velocity().y; }
};

TEST_F(HeroCtrlTest, TheFlyButtonOnFootRisesAtFivePerSecondWithOneSoundAndFlagsTheHudLater) {
    // Despite its name, the event is raised at the end of a take-off as well as a landing, so one
    // arrival is expected here although nothing has stopped.
    Counter arrivals(HeroCtrl::RobotFlyingStopped);
    const float start = position().y;
    fly_button();
    EXPECT_FALSE(hud_->isFlying);  // the state from before the request
    step();
    EXPECT_EQ(ctrl().baseState, BaseState::Fly);
    EXPECT_FALSE(robot_.body->use_gravity());
    EXPECT_NEAR(rising(), HeroCtrl::kTakeOffSpeed, 0.01f);
    // One step at the take-off speed accounts for the whole climb so far, so the speed has to
    // apply from the first step with no ramp.
    EXPECT_NEAR(position().y - start, HeroCtrl::kTakeOffSpeed * player_test::kStep, 0.01f);
    EXPECT_EQ(robot_.animator->animation_set(), HeroCtrl::kFly);
    EXPECT_TRUE(robot_.animator->get_bool(HeroCtrl::kJump));
    EXPECT_TRUE(robot_.extension->flyParticles[0]->active_self());

    // One step has run already; these three make four, and the single step below is the fifth, on
    // which the 0.1 s check is due.
    step(3);  // still inside the 0.1 s pulse
    EXPECT_FALSE(hud_->isFlying);
    EXPECT_EQ(arrivals.count, 0);
    step();  // 0.1 s after the press the check finds the robot flying
    EXPECT_TRUE(hud_->isFlying);
    EXPECT_EQ(arrivals.count, 1);
    EXPECT_FALSE(ctrl().doFly);

    // A further second spans about ten pulses. The sound and arrival counts staying at one show
    // that the check stops once it has found the robot flying.
    run(1.0f);
    EXPECT_EQ(take_off_sounds(), 1u);
    EXPECT_EQ(arrivals.count, 1);
    EXPECT_GT(position().y - start, 1.5f);  // hovering, with gravity off
}

// The fly button while flying and the flight energy running out land the robot alike.
class Landing : public HeroCtrlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Landing, GravityComesBackWithinAPulseAndTheHudFlagFollows) {
    const bool by_stamina = GetParam();
    take_off_fully();
    ASSERT_TRUE(hud_->isFlying);
    // Created after the take-off, whose own arrival would otherwise be counted too.
    Counter arrivals(HeroCtrl::RobotFlyingStopped);
    if (by_stamina) {
        GpUiManager::StopRobotFlying.raise();
    } else {
        fly_button();
    }
    // State, gravity, animation set and particles change within one step, while the event and the
    // HUD flag wait for the fifth, as they do at take-off.
    step();
    EXPECT_EQ(ctrl().baseState, BaseState::Base);
    EXPECT_TRUE(robot_.body->use_gravity());
    EXPECT_EQ(robot_.animator->animation_set(), HeroCtrl::kBaseC);
    EXPECT_FALSE(robot_.extension->flyParticles[1]->active_self());
    step(3);
    EXPECT_EQ(arrivals.count, 0);
    step();
    EXPECT_EQ(arrivals.count, 1);
    EXPECT_FALSE(hud_->isFlying);
    EXPECT_FALSE(ctrl().doFly);
    EXPECT_TRUE(ctrl().isNotFlying);
    // Two seconds give the robot time to fall to the ground from the height it had gained.
    run(2.0f);
    EXPECT_TRUE(ctrl().grounded);
    EXPECT_EQ(ctrl().baseState, BaseState::Base);  // the pulse took no new flight
}

INSTANTIATE_TEST_SUITE_P(HeroCtrl, Landing, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? "StaminaRunsOut" : "FlyButton";
});

// A request the controller cannot carry out is asked again every 0.1 s until it can.
class UnreachableTakeOff : public HeroCtrlTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreachableTakeOff, RepeatsUntilTheRobotMayFly) {
    // The parameter is a C string; wrapping it in std::string compares the text, where a plain ==
    // would compare pointers.
    const bool blocked_by_state = std::string(GetParam()) == "Climbing";
    if (blocked_by_state) {
        ctrl().baseState = BaseState::Climb;
    } else {
        ctrl().canFly = false;
    }
    Counter arrivals(HeroCtrl::RobotFlyingStopped);
    fly_button();
    // Roughly ten pulses pass unfulfilled. None of them may play the sound or report an arrival,
    // and doFly stays set as the sign that the request is still open.
    run(1.0f);
    EXPECT_NE(ctrl().baseState, BaseState::Fly);
    EXPECT_EQ(arrivals.count, 0);
    EXPECT_EQ(take_off_sounds(), 0u);
    EXPECT_TRUE(ctrl().doFly);  // a new pulse each time

    if (blocked_by_state) {
        ctrl().baseState = BaseState::Base;
    } else {
        ctrl().canFly = true;
    }
    // Slightly longer than one pulse, so at least one retry falls inside it wherever the last one
    // happened. The next 0.1 s is for the check that confirms the flight.
    run(0.12f);
    EXPECT_EQ(ctrl().baseState, BaseState::Fly);
    run(0.1f);
    EXPECT_EQ(arrivals.count, 1);
    EXPECT_TRUE(hud_->isFlying);
}

// The parameter doubles as the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(HeroCtrl, UnreachableTakeOff, ::testing::Values("CanFlyClear", "Climbing"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(HeroCtrlTest, TheCameraTiltOpensForFlightAndClosesAtTheLanding) {
    fly_button();
    // No step has run since the press, so the limits have to change while the event is being
    // handled.
    EXPECT_EQ(robot_.orbit->minAngleY, -50);
    EXPECT_EQ(robot_.orbit->maxAngleY, 60);
    run(0.5f);
    fly_button();
    // Equal limits leave a single angle, which is why a drag cannot move the tilt from 5
    // afterwards.
    EXPECT_EQ(robot_.orbit->minAngleY, 5);
    EXPECT_EQ(robot_.orbit->maxAngleY, 5);
    // After the landing the tilt stays flat, dragging or not.
    engine::Input::set_axis(OrbitCamera::kVerticalAxis, -1.0f);
    run(2.0f);
    EXPECT_EQ(robot_.orbit->angle_v, 5.0f);
    // Until the minigun asks for other limits.
    MiniGun_FireScript_Handler::SetYAxis.raise(-10, 30);
    EXPECT_EQ(robot_.orbit->minAngleY, -10);
    EXPECT_EQ(robot_.orbit->maxAngleY, 30);
    run(1.0f);
    // The vertical axis is still at -1 from the drag above. Once the limits open, it carries the
    // tilt up to the new maximum of 30.
    EXPECT_EQ(robot_.orbit->angle_v, 30.0f);
}

TEST_F(HeroCtrlTest, FlyingWithTheStickGoesAlongTheCameraAtFlySpeedAndTheSwipeTurnsTheRobot) {
    take_off_fully();
    robot_.orbit->angle_h = 90.0f;  // looking toward +x
    robot_.orbit->angle_v = 0.0f;
    // Equal limits hold the tilt at zero, so the flight along the camera stays level and its speed
    // lies almost wholly in x.
    robot_.orbit->minAngleY = robot_.orbit->maxAngleY = 0;
    engine::Input::set_axis("Vertical", 1.0f);
    run(0.5f);
    const glm::vec3 velocity = robot_.body->velocity();
    EXPECT_NEAR(glm::length(velocity), ctrl().flySpeed, 0.6f);  // less one step of drag
    // A share of 0.95 allows the course to be off +x by about 18 degrees.
    EXPECT_GT(velocity.x, 0.95f * glm::length(velocity));
    engine::Input::set_axis("Vertical", 0.0f);
    const float before = yaw();
    engine::Input::set_axis(OrbitCamera::kHorizontalAxis, 1.0f);
    run(0.5f);
    // mX × step × diveRotSpeed × 5 degrees a step.
    EXPECT_NEAR(std::remainder(yaw() - before, 360.0f), 0.5f * ctrl().diveRotSpeed * 5.0f, 1.0f);
    // Let go, the drag slows it down while it hovers.
    engine::Input::set_axis(OrbitCamera::kHorizontalAxis, 0.0f);
    run(2.0f);
    EXPECT_LT(glm::length(robot_.body->velocity()), 2.0f);
    EXPECT_EQ(ctrl().baseState, BaseState::Fly);
}

TEST_F(HeroCtrlTest, PressedOnTheGroundInFlightItLiftsOffAfterSixTenthsOfASecond) {
    take_off_fully();
    robot_.orbit->angle_v = 60.0f;  // looking steeply down: the stick drives it into the street
    engine::Input::set_axis("Vertical", 1.0f);
    // The cap of 100 steps ends the loop even if the robot never touches down; the assertion after
    // it then reports that.
    int step_count = 0;
    while (!ctrl().grounded && step_count++ < 100) step();
    ASSERT_TRUE(ctrl().grounded);
    float on_ground = ctrl().groundTime;  // the step that met the ground counted already
    // Leaves the loop at the first step with a clear upward speed, or after one second if no lift
    // comes, in which case the upper bound below fails.
    while (rising() < 5.0f && on_ground < 1.0f) {
        step();
        on_ground += player_test::kStep;
    }
    EXPECT_GT(on_ground, HeroCtrl::kGroundLiftAfter);
    EXPECT_LT(on_ground, HeroCtrl::kGroundLiftAfter + 0.05f);
    // The lift clears the timer, so the next contact with the ground starts counting from zero.
    EXPECT_EQ(ctrl().groundTime, 0.0f);
    // The lift is 22 × the time on the ground, just over 0.6 s of it.
    EXPECT_GT(rising(), 12.0f);
    // For example, 22 × 0.6 is 13.2 and 22 × 0.65 is 14.3, both inside the window of 12 to 15.
    EXPECT_LT(rising(), 15.0f);
}

TEST_F(HeroCtrlTest, PutAwayMidFlightTheRobotEndsItsFlightAndTellsTheHud) {
    take_off_fully();
    ASSERT_TRUE(hud_->isFlying);
    Counter arrivals(HeroCtrl::RobotFlyingStopped);
    // The expectations that follow run without a step in between, so the flight has to end during
    // the deactivation itself and not at the next pulse.
    robot_.object->set_active(false);
    EXPECT_EQ(arrivals.count, 1);
    EXPECT_FALSE(hud_->isFlying);
    EXPECT_EQ(ctrl().baseState, BaseState::Base);
    EXPECT_FALSE(ctrl().doFly);
    robot_.object->set_active(true);
    run(2.0f);
    EXPECT_TRUE(ctrl().grounded);
    EXPECT_TRUE(robot_.body->use_gravity());
}

// ---------------------------------------------------------------------------------------------
// Carrying

struct PickUpCase {
    const char* name;
    bool flying;
    bool carrying;
    bool picks_up;
    bool control_back;  // the person still waits, so the HUD's pick-up control does too
};

// GoogleTest prints the parameter through this in its messages; without it a failing case would
// show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const PickUpCase& c) { return out << c.name; }

class PickUp : public HeroCtrlTest, public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(PickUp, OnlyOnFootAndWithEmptyHands) {
    const PickUpCase c = GetParam();
    if (c.carrying) {
        ctrl().PickUpPerson();
        run(1.5f);
        ASSERT_TRUE(ctrl().isPersonInHand);
    }
    if (c.flying) take_off_fully();
    const std::string set_before = robot_.animator->animation_set();
    Counter picked(HeroControllerExtension::HasPickedUpPerson);
    engine::GameObject& control = *hud_->rescueControls[0].get();
    control.set_active(true);  // as the pick-up spot shows it
    hud_->pickUpButtonPressed();
    EXPECT_EQ(control.active_self(), c.control_back);
    EXPECT_EQ(robot_.animator->get_bool(HeroCtrl::kPickUp), c.picks_up);
    run(0.65f);  // the clip hands the person over halfway
    EXPECT_EQ(picked.count, c.picks_up ? 1 : 0);
    run(0.65f);  // and gives the arms back at its end
    EXPECT_FALSE(robot_.animator->get_bool(HeroCtrl::kPickUp));
    EXPECT_EQ(ctrl().isPersonInHand, c.picks_up || c.carrying);
    EXPECT_EQ(robot_.animator->animation_set(),
              c.picks_up ? HeroCtrl::kBaseCWithPersonInHand : set_before);
}

INSTANTIATE_TEST_SUITE_P(HeroCtrl, PickUp,
                         ::testing::Values(PickUpCase{"OnFoot", false, false, true, false},
                                           PickUpCase{"Flying", true, false, false, true},
                                           PickUpCase{"AlreadyCarrying", false, true, false,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroCtrlTest, CarryingFliesAndLandsWithThePersonAndNormalModeEndsIt) {
    ctrl().PickUpPerson();
    run(1.5f);
    fly_button();
    step();
    // The carrying state selects the variant of the set on the way up and again on the way down,
    // so it has to outlast both changes.
    EXPECT_EQ(robot_.animator->animation_set(), HeroCtrl::kFlyWithPersonInHand);
    run(0.5f);
    fly_button();
    step();
    EXPECT_EQ(robot_.animator->animation_set(), HeroCtrl::kBaseCWithPersonInHand);
    EXPECT_TRUE(ctrl().isPersonInHand);

    run(0.5f);
    // Takes effect within the call, as no step separates it from the checks.
    ctrl().GotoNormalMode();
    EXPECT_FALSE(ctrl().isPersonInHand);
    EXPECT_EQ(robot_.animator->animation_set(), HeroCtrl::kBaseC);
    EXPECT_TRUE(ctrl().isNotFlying);
}

// The gang levels' hand-over ends carrying even when the robot came with empty hands: the
// next civilian must still be picked up for real.
TEST_F(HeroCtrlTest, NormalModeWithEmptyHandsLeavesThemEmptyAndTheNextPickUpCarries) {
    ctrl().GotoNormalMode();
    EXPECT_FALSE(ctrl().isPersonInHand);
    EXPECT_EQ(robot_.animator->animation_set(), HeroCtrl::kBaseC);
    run(0.5f);
    Counter picked(HeroControllerExtension::HasPickedUpPerson);
    GpUiManager::OnPickUpPressed.raise();
    run(1.5f);
    EXPECT_EQ(picked.count, 1);
    EXPECT_TRUE(ctrl().isPersonInHand);
    EXPECT_EQ(robot_.animator->animation_set(), HeroCtrl::kBaseCWithPersonInHand);
}

// ---------------------------------------------------------------------------------------------
// On foot

TEST_F(HeroCtrlTest, TheStickWalksRelativeToTheCameraAndTurnsTheRobotThatWay) {
    robot_.orbit->angle_h = 90.0f;  // the camera looks toward +x
    engine::Input::set_axis("Vertical", 1.0f);
    run(2.0f);
    // At the running pace of 7 metres per second two seconds would give 14 m; the bound of 10
    // leaves room for getting up to speed.
    EXPECT_GT(position().x, 10.0f);
    EXPECT_NEAR(position().z, 0.0f, 0.3f);
    EXPECT_NEAR(yaw(), 90.0f, 2.0f);
    EXPECT_NEAR(robot_.animator->get_float(HeroCtrl::kAxisY), 1.0f, 0.05f);
    EXPECT_TRUE(robot_.animator->get_bool(HeroCtrl::kGrounded));
    // Right on the stick is the camera's right, here -z.
    engine::Input::set_axis("Vertical", 0.0f);
    engine::Input::set_axis("Horizontal", 1.0f);
    const glm::vec3 before = position();
    run(1.0f);
    EXPECT_LT(position().z - before.z, -3.0f);
    // Yaw 0 is +z and 90 is +x, so walking toward -z means 180. The remainder accepts it whether
    // it is reported as 180 or -180.
    EXPECT_NEAR(std::remainder(yaw() - 180.0f, 360.0f), 0.0f, 3.0f);
}

struct PaceCase {
    const char* name;
    float stick;
    // Up to half stick the pace grows in proportion, 1.3 at 0.25 and 2.6 at 0.5. Full stick gives
    // 7.0 and not 5.2, because the robot runs.
    float speed;  // metres per second once up to speed
};

std::ostream& operator<<(std::ostream& out, const PaceCase& c) { return out << c.name; }

class Pace : public HeroCtrlTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(Pace, HalfStickWalksAndFullStickRuns) {
    const PaceCase c = GetParam();
    engine::Input::set_axis("Vertical", c.stick);
    // The first second is for getting up to speed. The distance covered in the second one then
    // equals the speed.
    run(1.0f);
    const float from = position().z;
    run(1.0f);
    EXPECT_NEAR(position().z - from, c.speed, 0.35f);
}

INSTANTIATE_TEST_SUITE_P(HeroCtrl, Pace,
                         ::testing::Values(PaceCase{"Creep", 0.25f, 1.3f},
                                           PaceCase{"Walk", 0.5f, 2.6f},
                                           PaceCase{"Run", 1.0f, 7.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroCtrlTest, LettingGoStopsWithinAFewStepsWithoutSliding) {
    engine::Input::set_axis("Vertical", 1.0f);
    run(1.5f);
    engine::Input::set_axis("Vertical", 0.0f);
    // The 0.3 s is the whole allowance for stopping; over the next second the robot may drift less
    // than 5 cm.
    run(0.3f);
    const glm::vec3 stopped = position();
    run(1.0f);
    EXPECT_LT(glm::length(position() - stopped), 0.05f);
}

TEST_F(HeroCtrlTest, AJumpReachesItsHeightAndItsLandingRaisesTheLandingEffect) {
    Counter landings(HeroControllerExtension::OnLandingEffect);
    const float floor = position().y;
    engine::Input::set_button("Jump", true);
    float highest = floor;
    for (int i = 0; i < steps(2.0f); ++i) {
        step();
        // The peak falls somewhere between take-off and landing, so the height is sampled on every
        // step.
        highest = std::max(highest, position().y);
    }
    engine::Input::set_button("Jump", false);
    EXPECT_NEAR(highest - floor, ctrl().jumpHeight, 0.25f);
    EXPECT_TRUE(ctrl().grounded);
    EXPECT_FALSE(robot_.animator->get_bool(HeroCtrl::kJump));
    // The button stayed down for the whole loop, and one press gave one landing.
    EXPECT_EQ(landings.count, 1);
    // Holding the button does not jump again.
    run(1.0f);
    EXPECT_NEAR(position().y, floor, 0.05f);
}

TEST_F(HeroCtrlTest, RunningIntoABuildingStopsAtItsWall) {
    // Centred at z = 8 and 4 m deep, so the near wall stands at z = 6.
    player_test::box(scene(), "Building", {0.0f, 10.0f, 8.0f}, {20.0f, 20.0f, 4.0f});
    engine::Input::set_axis("Vertical", 1.0f);
    run(4.0f);
    EXPECT_LT(position().z, 6.0f - 0.4f);
    // Unhindered, four seconds of running would go far beyond the building. The lower bound shows
    // that the robot did get to the wall and was not held up earlier.
    EXPECT_GT(position().z, 4.0f);
    EXPECT_NEAR(position().x, 0.0f, 0.3f);
}

TEST_F(HeroCtrlTest, DisableJoyStickStopsTheRobotUntilTheStickMovesAgain) {
    engine::Input::set_axis("Vertical", 1.0f);
    run(1.0f);
    // The axis itself still reads 1.0 after this, so the controller has to ignore a stick that is
    // held but unchanged.
    GpUiManager::DisableJoyStick.raise();
    run(1.0f);
    const glm::vec3 held = position();
    run(1.0f);
    EXPECT_LT(glm::length(position() - held), 0.05f);
    EXPECT_EQ(ctrl().v, 0.0f);
    // A value other than the 1.0 held so far, since it is the change that gives control back.
    engine::Input::set_axis("Vertical", 0.9f);
    run(1.0f);
    EXPECT_GT(position().z - held.z, 3.0f);
}

TEST_F(HeroCtrlTest, EachEquipPulseDrawsOrHolstersAndTakingOffHolsters) {
    GpUiManager::OnEquipWeaponPressed.raise();
    run(0.2f);
    EXPECT_TRUE(ctrl().weapon_drawn());
    EXPECT_TRUE(robot_.animator->get_bool(HeroCtrl::kCombatStance));
    // With the weapon drawn it faces where the camera looks and walks slower.
    robot_.orbit->angle_h = -90.0f;
    // Pushing the stick sideways would turn an unarmed robot toward its path. Here the yaw has to
    // stay at -90 with the camera, so the robot sidesteps.
    engine::Input::set_axis("Horizontal", 1.0f);
    run(1.0f);
    EXPECT_NEAR(std::remainder(yaw() + 90.0f, 360.0f), 0.0f, 2.0f);
    engine::Input::set_axis("Horizontal", 0.0f);
    take_off_fully();
    EXPECT_FALSE(ctrl().weapon_drawn());
}

}  // namespace
}  // namespace velmaro
