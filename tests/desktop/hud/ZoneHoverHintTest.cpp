// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/hud/HudControls.hpp"
#include "desktop/hud/MiniMapPanel.hpp"
#include "desktop/hud/ZoneHoverHint.hpp"
#include "desktop/input/InputMapper.hpp"
#include "engine/core/Input.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/JetController.hpp"

namespace {

using velmaro::desktop::HudControls;
using velmaro::desktop::InputMapper;
using velmaro::desktop::MiniMapPanel;
using velmaro::desktop::ZoneHoverHint;

// Over a zone the hint answers a pushed stick at once and a still stick after a while; out
// of the zones it never shows, and leaving one starts the wait over.
TEST(ZoneHoverHint, ShowsWhileHeldInAZoneWithTheStickPushedOrAfterHoveringThere) {
    struct Step {
        bool held, stick;
        float seconds;
        bool shown;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const float wait = ZoneHoverHint::kHover;
    const Case cases[] = {
        {"out of the zones, stick pushed", {{false, true, 0.1f, false}, {false, true, 5, false}}},
        {"in a zone, stick pushed", {{true, true, 0.02f, true}}},
        {"in a zone, hovering", {{true, false, wait * 0.5f, false}, {true, false, wait, true}}},
        {"the stick let go in a zone",
         {{true, true, 0.1f, true}, {true, false, 0.1f, false}, {true, false, wait, true}}},
        {"out of the zone again", {{true, false, wait * 2, true}, {false, false, 0.02f, false}}},
        {"the wait starts over on the way in",
         {{true, false, wait * 0.8f, false},
          {false, false, 0.02f, false},
          {true, false, wait * 0.8f, false}}},
    };
    for (const Case& c : cases) {
        ZoneHoverHint hint;
        int n = 0;
        for (const Step& s : c.steps) {
            hint.update(s.held, s.stick, s.seconds);
            EXPECT_EQ(hint.shown(), s.shown) << c.what << ", step " << n++;
        }
    }
}

TEST(ZoneHoverHint, NamesTheKeysOfLandAndTakeOffAsTheirButtonsShowThem) {
    const InputMapper keys;
    EXPECT_EQ(ZoneHoverHint::text(keys),
              "The flying car cannot fly here: LAND (2), drive out onto the open road, "
              "TAKE OFF (3)");
}

TEST(ZoneHoverHint, TheStickIsTheFlyingCarsAxesPastASmallDeadZone) {
    engine::Input::reset();
    EXPECT_FALSE(ZoneHoverHint::stick_pushed());
    for (const char* axis :
         {velmaro::JetController::kVerticalAxis, velmaro::JetController::kHorizontalAxis}) {
        SCOPED_TRACE(axis);
        engine::Input::set_axis(axis, 0.05f);
        EXPECT_FALSE(ZoneHoverHint::stick_pushed());
        engine::Input::set_axis(axis, -1.0f);
        EXPECT_TRUE(ZoneHoverHint::stick_pushed());
        engine::Input::set_axis(axis, 0.0f);
    }
    engine::Input::reset();
}

// Sky Patrol as a newcomer plays it: the car driven up the highway into its gate, and TAKE
// OFF there; the flying car is held there until it lands again.
class ZoneHoverHintInTheGame : public velmaro::played_level::PlayedLevel {};

TEST_F(ZoneHoverHintInTheGame, TakingOffInTheHighwaysGateIsHeldBackUntilTheCarLands) {
    start_level(0);
    wait(10.2f);
    click("ObjectiveDialogueHandler.OkButtonClicked");
    wait(velmaro::played_level::kButtonsShown);
    click("GpUiManager.FlyingCarPressed");
    wait(content().tuning.timeToTransform + 2.0f * velmaro::GamePlayManager::kJetControlsDelay +
         0.1f);
    EXPECT_FALSE(ZoneHoverHint::held_back(scene())) << "the flying car over the open road";
    click("GpUiManager.GroundCarActivePressed");
    wait(content().tuning.timeToTransform + 1.0f);

    // Up the highway until the car is well inside the gate (z -150 to -90).
    engine::Input::set_axis("Vertical", 1.0f);
    const engine::GameObject& car = *coordinator().groundCar.get();
    for (int i = 0; i < 3000 && car.transform().position().z < -130.0f; ++i) frames(1);
    engine::Input::set_axis("Vertical", 0.0f);
    wait(1.0f);
    ASSERT_GT(car.transform().position().z, -130.0f);
    ASSERT_LT(car.transform().position().z, -100.0f);

    click("GpUiManager.FlyingCarPressed");
    wait(content().tuning.timeToTransform + 2.0f * velmaro::GamePlayManager::kJetControlsDelay +
         0.1f);
    ASSERT_TRUE(coordinator().jet.get()->active_in_hierarchy());
    EXPECT_TRUE(ZoneHoverHint::held_back(scene())) << "the flying car over the gate";

    // Its two lines keep off the HUD of the flying car held there, on every window size.
    for (glm::vec2 w : {glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(1024, 768),
                        glm::vec2(2400, 1080)}) {
        SCOPED_TRACE(std::to_string(int(w.x)) + "x" + std::to_string(int(w.y)));
        const float scale = w.y / 720.0f;
        const glm::vec2 hint{std::min(w.x * 0.6f, 640.0f * scale) + 36.0f * scale, 80.0f * scale};
        const auto controls = HudControls::rects(HudControls::of(scene(), w));
        ASSERT_GE(controls.size(), 4u);
        const engine::ScreenRect at = ZoneHoverHint::place(hint, w, controls);
        EXPECT_TRUE(at.min.x >= 0.0f && at.min.y >= 0.0f && at.max().x <= w.x && at.max().y <= w.y);
        for (const engine::ScreenRect& c : controls) EXPECT_FALSE(HudControls::overlap(at, c));
    }

    click("GpUiManager.GroundCarActivePressed");
    wait(content().tuning.timeToTransform + 1.0f);
    EXPECT_FALSE(coordinator().jet.get()->active_in_hierarchy());
    EXPECT_FALSE(ZoneHoverHint::held_back(scene())) << "landed";
}

// The minimap shades the zones where they lie around the player, in the vehicle levels only.
TEST(MiniMapZones, ShadedWhereTheyLieAroundThePlayerInTheVehicleLevelsOnly) {
    velmaro::City city;
    city.conversion_zones.push_back({"gate", {240, 300, -150, -90}, 160});
    const glm::vec3 player{240, 0, -123};
    const glm::vec2 middle{100, 100};
    const float half = 50, reach = 100;  // half a pixel a metre
    struct Case {
        const char* heading;
        glm::vec2 ahead;
        glm::vec2 zone_min, zone_max;  // the zone's bounds on the panel
    };
    const Case cases[] = {
        // North up: east to the right, the gate's far edge (z -90) above the player.
        {"north", {0, 1}, {100, 83.5f}, {130, 113.5f}},
        // East up: north to the left.
        {"east", {1, 0}, {83.5f, 70}, {113.5f, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const auto quads = MiniMapPanel::zones(city, 0, player, c.ahead, reach, middle, half);
        ASSERT_EQ(quads.size(), 1u);
        glm::vec2 lo{1e9f}, hi{-1e9f};
        for (glm::vec2 p : quads[0]) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_NEAR(lo.x, c.zone_min.x, 1e-3f);
        EXPECT_NEAR(lo.y, c.zone_min.y, 1e-3f);
        EXPECT_NEAR(hi.x, c.zone_max.x, 1e-3f);
        EXPECT_NEAR(hi.y, c.zone_max.y, 1e-3f);
        // Clockwise on the screen (y down), as ImGui's filled shapes want.
        float twice_area = 0;
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 a = quads[0][i], b = quads[0][(i + 1) % 4];
            twice_area += a.x * b.y - b.x * a.y;
        }
        EXPECT_GT(twice_area, 0.0f);
    }
    for (int level : {0, 4, 6, 9}) {
        EXPECT_EQ(MiniMapPanel::zones(city, level, player, {0, 1}, reach, middle, half).size(), 1u)
            << level;
    }
    for (int level : {1, 2, 3, 5, 7, 8, 10, 11}) {
        EXPECT_TRUE(MiniMapPanel::zones(city, level, player, {0, 1}, reach, middle, half).empty())
            << level;
    }
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
