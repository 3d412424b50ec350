// The city's edge played through the real main scene: every form of the player, sent
// straight at each side of the city for a minute, stays on the city's ground, is told to turn
// back, and anything that ends below the ground is put back on it.

#include <cmath>
#include <ostream>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Input.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/CityEdge.hpp"
#include "gameplay/FlightSystem.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "gameplay/OrbitCamera.hpp"
#include "platform/DeviceUtilities.hpp"
#include "scenes/PlayerAssembly.hpp"

namespace velmaro {
namespace {

using P = PlayerAssembly::Paths;

enum class Form { walking, flying, robotCar, groundCar, flyingCar };

struct Side {
    const char* name;
    glm::vec3 outward;
    glm::vec3 street;  // a point of the street that runs out to it, clear of the city zones
};

const Side kSides[] = {{"North", {0, 0, 1}, {-120, 0, 0}},
                       {"South", {0, 0, -1}, {0, 0, 0}},
                       {"East", {1, 0, 0}, {0, 0, 0}},
                       {"West", {-1, 0, 0}, {0, 0, 0}}};

struct Case {
    Form form;
    const char* name;
    int level;
    const char* path;  // the form's root
    const char* axis;  // held at `throttle` to go straight on
    float throttle;
    float height;  // above the street where it sets off
};

const Case kForms[] = {
    {Form::walking, "Walking", 3, P::robot, "Vertical", 1.0f, 0.0f},
    {Form::flying, "Flying", 3, P::robot, "Vertical", 1.0f, 0.0f},
    {Form::robotCar, "RobotCar", 3, P::robotCar, "Vertical", 1.0f, 0.0f},
    {Form::groundCar, "GroundCar", 0, P::groundCar, "Vertical", 1.0f, 0.0f},
    {Form::flyingCar, "FlyingCar", 0, P::jet, "PlaneVertical", 0.05f, 45.0f},
};

void PrintTo(const Side& s, std::ostream* os) { *os << s.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr float kDrive = 60.0f;
// Sets off this far inside the wall, along a street that runs out to the edge.
constexpr float kRunUp = 80.0f;

class CityEdgeKit : public played_level::PlayedLevel {
protected:
    CityEdgeKit() { frame_ = 1.0f / 30.0f; }

    float ground_half() const { return content().city.ground_half_extent(); }
    CityEdge& edge() const { return *object("Character").get_component<CityEdge>(); }

    // Into the form and its controls, 12 s into the level.
    void take(const Case& c) {
        start_level(c.level);
        wait(10.2f);
        click("ObjectiveDialogueHandler.OkButtonClicked");
        wait(2.0f);
        const float morph = content().tuning.timeToTransform;
        if (c.form == Form::robotCar) {
            click("GpUiManager.SwitchJetModePressed");
            wait(morph + GamePlayManager::kCarButtonDelay + 0.1f);
        } else if (c.form == Form::flyingCar) {
            click("GpUiManager.FlyingCarPressed");
            wait(morph + 2.0f * GamePlayManager::kJetControlsDelay + 0.1f);
        }
    }

    // On a street out to the side, facing it.
    void aim(const Case& c, const Side& side) {
        engine::GameObject& form = object(c.path);
        const float wall = edge().maxX;
        form.transform().set_position(side.street + side.outward * (wall - kRunUp) +
                                      glm::vec3(0, c.height, 0));
        const float yaw = glm::degrees(std::atan2(side.outward.x, side.outward.z));
        form.transform().set_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        if (auto* flight = form.get_component<FlightSystem>()) flight->set_heading(yaw);
        if (auto* robot = form.get_component<HeroCtrl>()) {
            robot->cam->get_component<OrbitCamera>()->angle_h = yaw;
            if (c.form == Form::flying) click("GpUiManager.flyButtonPressed");
        }
        frames(1);
    }
};

class CityEdgeTest : public CityEdgeKit,
                     public ::testing::WithParamInterface<std::tuple<Case, Side>> {};

TEST_P(CityEdgeTest, AMinuteStraightAtTheEdgeStaysOnTheCitysGround) {
    const auto& [c, side] = GetParam();
    take(c);
    aim(c, side);
    engine::GameObject& form = object(c.path);
    engine::Input::set_axis(c.axis, c.throttle);
    float furthest = -1.0e9f;
    bool told = false;
    for (int i = 0; i < static_cast<int>(kDrive / frame_); ++i) {
        frames(1);
        const glm::vec3 at = form.transform().position();
        ASSERT_LE(std::abs(at.x), ground_half()) << "left the city at " << i * frame_ << " s";
        ASSERT_LE(std::abs(at.z), ground_half()) << "left the city at " << i * frame_ << " s";
        ASSERT_GE(at.y, -1.0f) << "below the ground at " << i * frame_ << " s";
        furthest = std::max(furthest, glm::dot(at, side.outward));
        const auto toast = platform::Services::device().current_toast();
        told = told || (toast && toast->text == CityEdge::kWarning);
    }
    engine::Input::set_axis(c.axis, 0.0f);
    // It got to the wall, and was told.
    EXPECT_GT(furthest, edge().maxX - 2.0f);
    EXPECT_GE(edge().warnings(), 1u);
    EXPECT_TRUE(told);
}

INSTANTIATE_TEST_SUITE_P(Edges, CityEdgeTest,
                         ::testing::Combine(::testing::ValuesIn(kForms),
                                            ::testing::ValuesIn(kSides)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

class BelowTheGroundTest : public CityEdgeKit, public ::testing::WithParamInterface<Case> {};

TEST_P(BelowTheGroundTest, AFormThatEndsBelowTheGroundIsPutBackOnIt) {
    const Case& c = GetParam();
    take(c);
    engine::GameObject& form = object(c.path);
    const glm::vec3 at = form.transform().position();
    form.transform().set_position({at.x, -20.0f, at.z});
    frames(1);
    const glm::vec3 back = form.transform().position();
    EXPECT_GE(back.y, 0.0f);
    EXPECT_LE(back.y, 1.0f);
    EXPECT_NEAR(back.x, at.x, 0.1f);
    wait(3.0f);
    EXPECT_GE(form.transform().position().y, -0.1f);
}

INSTANTIATE_TEST_SUITE_P(Forms, BelowTheGroundTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmaro
