// The flying car on its own: the flight component, the jet control's writes and the sensor
// for the city zones, plus the two small scene helpers of the conversions.

#include <cmath>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "engine/physics/SphereCollider.hpp"
#include "game/PlayerTestKit.hpp"
#include "gameplay/ControllerSwitcher.hpp"
#include "gameplay/ControllerSwitcherGC.hpp"
#include "gameplay/FlightSystem.hpp"
#include "gameplay/JetController.hpp"
#include "gameplay/JetToRobotConversionTriger.hpp"
#include "gameplay/PlayerPositionSwitching.hpp"

namespace velmaro {
namespace {

using engine::GameObject;
using player_test::steps;

// The jet starts here, and the flight tests measure from this point. kInZone below shares the x
// and z of the plaza's centre and lies 20 m under it, so it is well inside the zone box, while
// kHover is 80 m short of that centre.
const glm::vec3 kHover{0.0f, 30.0f, 0.0f};
const glm::vec3 kInZone{0.0f, 30.0f, 80.0f};

// A jet hovering 30 m up at the origin, facing +z, with its zone sensor; a city zone 80 m
// ahead and an untagged trigger on the way.
class JetFlightTest : public engine_test::EngineTest {
protected:
    // GameConstants is static state shared by every test in the program, and build() writes a
    // level into it. It is therefore reset on both sides of a test, each time after the base
    // class, so that a level set here cannot leak into the next test.
    void SetUp() override {
        EngineTest::SetUp();
        GameConstants::reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameConstants::reset();
    }
    void build(int level = 0) {
        // Set before the load, so that components coming up with the scene already see the level
        // they are to work in.
        GameConstants::currentLevel = level;
        load([this](engine::Scene& s) {
            auto& zone = s.create_object("plaza");
            zone.set_tag(JetToRobotConversionTriger::kZoneTag);
            zone.transform().set_local_position({0.0f, 50.0f, 80.0f});
            zone.add_component<engine::BoxCollider>(glm::vec3(40.0f, 100.0f, 40.0f))
                .set_trigger(true);
            // It lies on the jet's height but has no tag, so flying into it shows that the sensor
            // goes by the tag and not by mere trigger contact.
            auto& decoy = s.create_object("Decoy");
            decoy.transform().set_local_position({0.0f, 30.0f, -40.0f});
            decoy.add_component<engine::BoxCollider>(glm::vec3(10.0f)).set_trigger(true);
            button_ = &s.create_object("GroundCarButton");
            // Hidden from the start, so a visible button later on can only mean that the sensor
            // showed it.
            button_->set_active(false);

            auto& jet = s.create_object("Jet");
            jet.transform().set_local_position(kHover);
            auto& body = jet.add_component<engine::RigidBody>();
            // Without gravity and with rotation frozen, height and attitude change only through
            // the flight component, not through the physics step.
            body.set_use_gravity(false);
            body.set_freeze_rotation(true);
            jet.add_component<engine::BoxCollider>(glm::vec3(2.0f, 1.0f, 4.4f));
            flight_ = &jet.add_component<FlightSystem>();
            control_ = &jet.add_component<JetController>();
            // The sensor is a child of the jet. It travels with the jet, and it goes inactive with
            // it, which the put-away test depends on.
            auto& sensor = s.create_object("CityZoneSensor", &jet);
            sensor.add_component<engine::SphereCollider>(2.5f).set_trigger(true);
            sensor_ = &sensor.add_component<JetToRobotConversionTriger>();
            sensor_->FlightSystemhandler = *flight_;
            sensor_->groundcarbutton = *button_;
            jet_ = &jet;
        });
        // One frame lets the new components start before a test switches any of them off or writes
        // to them.
        step(1);
    }
    void step(int count) { frames(count, player_test::kStep); }
    void run(float seconds) { step(steps(seconds)); }
    // Teleports the jet instead of flying it, then steps two frames so that the trigger enter or
    // exit reaches the sensor before the caller checks anything.
    void put_jet(glm::vec3 at) {
        jet_->transform().set_position(at);
        step(2);
    }
    glm::vec3 position() const { return jet_->transform().position(); }

    // These point into the loaded scene, which owns the objects. They are null until build() has
    // run, so each test calls it first.
    GameObject* jet_ = nullptr;
    FlightSystem* flight_ = nullptr;
    JetController* control_ = nullptr;
    JetToRobotConversionTriger* sensor_ = nullptr;
    GameObject* button_ = nullptr;
};

TEST_F(JetFlightTest, AtForwardSpeedZeroItHoversAndAtASpeedItFliesAlongItsNose) {
    build();
    // The control writes the forward speed and clears direct_velocity every frame, which would
    // overwrite the values this test sets by hand.
    control_->set_enabled(false);
    flight_->direct_velocity = true;
    run(1.0f);
    EXPECT_LT(glm::length(position() - kHover), 0.01f);
    flight_->forward_speed = 20.0f;
    run(1.0f);
    // With direct velocity the 20 m/s apply at once, so one second covers 20 m. A slow ramp from
    // zero would fall short by more than the 0.5 m allowed.
    EXPECT_NEAR(position().z, 20.0f, 0.5f);
    EXPECT_NEAR(position().y, kHover.y, 0.01f);
    // Without direct velocity it takes time to get up to a new speed.
    flight_->direct_velocity = false;
    flight_->forward_speed = 35.0f;
    step(1);
    // After one frame the speed has risen by exactly one step of acceleration, starting from the
    // 20 it had, not from zero.
    EXPECT_NEAR(flight_->speed(), 20.0f + flight_->acceleration * player_test::kStep, 0.01f);
    // The ramp has 15 m/s to cover in about 0.6 s, so this holds only while the acceleration is
    // roughly 25 or more. The exact comparison also requires it to stop at the target without
    // overshooting.
    run(0.6f);
    EXPECT_FLOAT_EQ(flight_->speed(), 35.0f);
}

TEST_F(JetFlightTest, UnderSimpleControlTheStickAsksForAnAttitudeAndTheTurnSwingsTheHeading) {
    build();
    control_->set_enabled(false);
    // Switched on by hand, because the jet control that otherwise does it is disabled here.
    flight_->simple_control = true;
    flight_->forward_speed = 20.0f;
    flight_->axis_control({1.0f, -1.0f});  // bank right, nose up
    flight_->turn_control(1.0f);
    run(2.0f);
    // Nose up and bank right are both negative angles. The stick is held at full travel, so both
    // should have settled at their limits after two seconds.
    EXPECT_NEAR(flight_->pitch(), -flight_->max_pitch, 1.5f);
    EXPECT_NEAR(flight_->bank(), -flight_->max_bank, 1.5f);
    // Turn input 1 means the full turn rate, so the heading grows evenly with time: two seconds
    // give twice the rate.
    EXPECT_NEAR(flight_->heading(), 2.0f * flight_->turn_rate, 0.5f);
    EXPECT_GT(position().y, kHover.y + 5.0f);  // climbing
    EXPECT_GT(position().x, 2.0f);             // turning right
    // Let go and it levels out again, heading where it got to.
    flight_->axis_control({0.0f, 0.0f});
    flight_->turn_control(0.0f);
    run(3.0f);
    // A centred stick asks for a level attitude, so pitch and bank return to zero, while the
    // heading is kept because nothing steers it back.
    EXPECT_NEAR(flight_->pitch(), 0.0f, 0.5f);
    EXPECT_NEAR(flight_->bank(), 0.0f, 0.5f);
    EXPECT_NEAR(jet_->transform().euler_angles().y, 2.0f * flight_->turn_rate, 0.5f);
}

// One stick position and the forward speed expected after a single frame. The name serves both as
// the suffix of the test and as the text printed on failure.
struct StickCase {
    const char* name;
    float h;
    float v;
    bool in_city;
    float speed;
};

// GoogleTest would otherwise print the raw bytes of the struct when a case fails.
std::ostream& operator<<(std::ostream& out, const StickCase& c) { return out << c.name; }

class JetStick : public JetFlightTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(JetStick, WritesTheControlsAndTheForwardSpeedEveryFrame) {
    const StickCase c = GetParam();
    build();
    // Set directly, without moving the jet into the zone, so the case covers only how the control
    // reacts to the flag.
    sensor_->isCity = c.in_city;
    engine::Input::set_axis(JetController::kHorizontalAxis, c.h);
    engine::Input::set_axis(JetController::kVerticalAxis, c.v);
    // A value no case expects. Without it, the rows that expect 0 could pass although the control
    // never wrote the speed.
    flight_->forward_speed = 99.0f;
    step(1);
    EXPECT_EQ(flight_->forward_speed, c.speed);
    EXPECT_TRUE(flight_->simple_control);
    EXPECT_FALSE(flight_->direct_velocity);
    // The vertical axis is negated for the attitude, so a stick at 0.5 arrives as -0.5, but it
    // goes unchanged into the speed-up input below. The horizontal axis feeds both bank and turn.
    EXPECT_EQ(flight_->attitude_input(), glm::vec2(c.h, -c.v));
    EXPECT_EQ(flight_->turn_input(), c.h);
    EXPECT_EQ(flight_->speed_up_input(), c.v);
}

// Only the vertical axis decides the speed, and its sign does not matter: 0.5 and -1 both give 20,
// while 0.4 sideways alone gives 0. In a city zone the result is 0 even at full stick.
INSTANTIATE_TEST_SUITE_P(JetController, JetStick,
                         ::testing::Values(StickCase{"NoStick", 0.4f, 0.0f, false, 0.0f},
                                           StickCase{"StickAhead", 0.0f, 0.5f, false, 20.0f},
                                           StickCase{"StickBack", -0.2f, -1.0f, false, 20.0f},
                                           StickCase{"InACityZone", 0.0f, 1.0f, true, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sensor alone: the jet's control, which writes the speed every frame, is switched off.
TEST_F(JetFlightTest, InACityZoneTheJetSlowsToFiveAndOffersTheButtonAndLeavingUndoesBoth) {
    build(0);
    control_->set_enabled(false);
    EXPECT_EQ(JetToRobotConversionTriger::JtoC.get(), sensor_);
    put_jet({0.0f, 30.0f, -40.0f});  // an untagged trigger changes nothing
    EXPECT_FALSE(sensor_->isCity);
    EXPECT_FALSE(button_->active_self());

    put_jet(kInZone);
    EXPECT_TRUE(sensor_->isCity);
    EXPECT_EQ(flight_->forward_speed, JetToRobotConversionTriger::kZoneSpeed);
    EXPECT_TRUE(button_->active_self());
    flight_->forward_speed = 0.0f;  // every step inside writes it again
    // A single frame without moving is enough, so the speed is written while the jet stays inside
    // and not just on entry.
    step(1);
    EXPECT_EQ(flight_->forward_speed, JetToRobotConversionTriger::kZoneSpeed);

    put_jet(kHover);
    EXPECT_FALSE(sensor_->isCity);
    EXPECT_EQ(flight_->forward_speed, JetToRobotConversionTriger::kCruiseSpeed);
    EXPECT_FALSE(button_->active_self());
}

TEST_F(JetFlightTest, PutAwayInsideAZoneTheJetTakesTheZonesButtonWithIt) {
    build(0);
    put_jet(kInZone);
    ASSERT_TRUE(button_->active_self());
    // The jet never leaves the zone by moving, and no frame runs before the checks, so the sensor
    // has to clean up during the deactivation itself.
    jet_->set_active(false);
    EXPECT_FALSE(sensor_->isCity);
    EXPECT_FALSE(button_->active_self());
}

TEST_F(JetFlightTest, InARobotLevelTheZonesChangeNothing) {
    build(3);
    control_->set_enabled(false);
    // Differs from the zone speed, so a sensor that still reacted in this level would be noticed.
    flight_->forward_speed = 20.0f;
    put_jet(kInZone);
    EXPECT_FALSE(sensor_->isCity);
    EXPECT_EQ(flight_->forward_speed, 20.0f);
    EXPECT_FALSE(button_->active_self());
}

// ---------------------------------------------------------------------------------------------

class SceneHelpers : public engine_test::EngineTest {
protected:
    // Creates a named object with a given active state and place. The scene owns it, and the
    // returned reference is used to wire it into a component.
    GameObject& group(engine::Scene& s, const char* name, bool on, glm::vec3 at = glm::vec3(0.0f)) {
        auto& o = s.create_object(name);
        o.set_active(on);
        o.transform().set_local_position(at);
        return o;
    }
};

TEST_F(SceneHelpers, PositionSwitchingSwapsRobotAndJetOnTheSpotAfterFourSeconds) {
    PlayerPositionSwitching* swap = nullptr;
    load([&](engine::Scene& s) {
        swap = &s.create_object("Switcher").add_component<PlayerPositionSwitching>();
        swap->robot = group(s, "Robot", true, {5.0f, 0.0f, 7.0f});
        // The robot is turned by 90 degrees so that a swap which also copied the rotation would
        // show up in the jet's yaw.
        swap->robot->transform().set_euler_angles({0.0f, 90.0f, 0.0f});
        swap->robotcam = group(s, "RobotCam", true);
        swap->jet = group(s, "Jet", false, {-20.0f, 40.0f, 0.0f});
        swap->jetcam = group(s, "JetCam", false);
        swap->robotToJet = group(s, "RobotToJet", false);
        swap->jetToRobot = group(s, "JetToRobot", false);
    });
    swap->ConvertyToJet();
    // Placing the jet, hiding the robot and its camera and showing the effect all happen inside
    // the call, before any frame runs.
    EXPECT_EQ(swap->jet->transform().position(), glm::vec3(5.0f, 0.0f, 7.0f));
    EXPECT_NEAR(swap->jet->transform().euler_angles().y, 0.0f, 1e-4f);  // position only
    EXPECT_FALSE(swap->robot->active_self());
    EXPECT_FALSE(swap->robotcam->active_self());
    EXPECT_TRUE(swap->robotToJet->active_self());
    // The jet must still be hidden at 3.9 s and visible at 4.1 s, which brackets the four-second
    // delay.
    frames(steps(3.9f), player_test::kStep);
    EXPECT_FALSE(swap->jet->active_self());
    frames(steps(0.2f), player_test::kStep);
    EXPECT_TRUE(swap->jet->active_self());
    EXPECT_TRUE(swap->jetcam->active_self());
    EXPECT_TRUE(swap->robotToJet->active_self());  // the morph effect stays on

    // Moved away from the spot of the first swap, so the way back must read the jet's current
    // position and not a remembered one.
    swap->jet->transform().set_position({9.0f, 12.0f, 3.0f});
    swap->ConvertyToRobot();
    EXPECT_EQ(swap->robot->transform().position(), glm::vec3(9.0f, 12.0f, 3.0f));
    EXPECT_FALSE(swap->jet->active_self());
    EXPECT_FALSE(swap->jetcam->active_self());
    EXPECT_TRUE(swap->jetToRobot->active_self());
    frames(steps(4.1f), player_test::kStep);
    EXPECT_TRUE(swap->robot->active_self());
    EXPECT_TRUE(swap->robotcam->active_self());
}

TEST_F(SceneHelpers, ShowingAControlGroupHidesTheControlSetItNames) {
    GameObject* car_controls = nullptr;
    GameObject* jet_controls = nullptr;
    GameObject* robot_group = nullptr;
    GameObject* car_group = nullptr;
    load([&](engine::Scene& s) {
        car_controls = &group(s, "RccCanvas", true);
        jet_controls = &group(s, "JetCanvas", true);
        robot_group = &group(s, "RobotGroup", false);
        // The switcher is added while its group is inactive, so nothing is hidden until the group
        // is shown.
        robot_group->add_component<ControllerSwitcher>().GroundCarControls = *car_controls;
        car_group = &group(s, "CarGroup", false);
        car_group->add_component<ControllerSwitcherGC>().FlyingCarControls = *jet_controls;
    });
    robot_group->set_active(true);
    EXPECT_FALSE(car_controls->active_self());
    // Still visible, since each switcher hides only the set it was given. The car group below then
    // hides this one.
    EXPECT_TRUE(jet_controls->active_self());
    car_group->set_active(true);
    EXPECT_FALSE(jet_controls->active_self());
}

}  // namespace
}  // namespace velmaro
