// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "desktop/hud/HudVisibility.hpp"
#include "desktop/hud/MiniMapPanel.hpp"
#include "desktop/hud/MissionPointer.hpp"
#include "desktop/hud/MissionTargets.hpp"
#include "desktop/input/InputMapper.hpp"
#include "desktop/input/PointerInput.hpp"
#include "desktop/render/ModelLibrary.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "gameplay/MiniMap.hpp"
#include "scenes/MissionKit.hpp"
#include "scenes/ScreenMarker.hpp"

namespace {

using velmaro::desktop::HudVisibility;
using velmaro::desktop::InputMapper;
using velmaro::desktop::MiniMapPanel;
using velmaro::desktop::MissionPointer;
using velmaro::desktop::MissionTargets;
using velmaro::desktop::PointerInput;

// Checks what guides a player to a mission's spots: the pointer on the screen, the distance label,
// the minimap's panel, the list of targets, and the hiding of the HUD while a cut scene films. The
// placement tests pass fixed positions to static functions and compare the results with numbers
// worked out by hand. The scene tests build a few objects in an empty scene, run one frame and
// query it. They then switch objects on or off and ask again, since the answers depend on what is
// active. Screen points are in pixels with y growing downwards, so an arrow angle of +pi/2 points
// down.
constexpr float kPi = std::numbers::pi_v<float>;
const glm::vec2 kScreen{1280.0f, 720.0f};
constexpr float kMargin = 50.0f;

// Supplies an empty scene along with builders for cameras and mission spots. The builders return
// references to objects the scene owns, so those must not be used once another scene has been
// loaded.
class MissionGuidesTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The loader adds nothing, so the only spots, tags and cameras a query can find are the
        // ones a test creates itself.
        load([](engine::Scene&) {});
    }
    // A camera at `at` turned `yaw` degrees from +z about the vertical.
    engine::Camera& camera(const char* name, glm::vec3 at, float yaw, float depth = 0.0f) {
        auto& o = scene().create_object(name);
        o.transform().set_position(at);
        o.transform().set_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        auto& c = o.add_component<engine::Camera>();
        c.depth = depth;
        return c;
    }
    // Uses the fixture's one screen size and the same margin on both axes. With a 1280x720 screen
    // and a margin of 50, guides must lie within x 50 to 1230 and y 50 to 670, which is where the
    // expected edge values in the tests come from.
    MissionPointer::Placement place(const engine::Camera& c, glm::vec3 target) {
        return MissionPointer::place(target, c.view_matrix(),
                                     c.projection_matrix(kScreen.x / kScreen.y), kScreen,
                                     glm::vec2(kMargin));
    }
    // A spot as the missions build it: child 0 its minimap point, child 1 its marker.
    engine::GameObject& spot(const char* name, glm::vec3 at, const char* marker_model) {
        auto& s = scene().create_object(name);
        s.transform().set_position(at);
        scene().create_object("MapPoint", &s).set_tag(velmaro::MissionKit::kMapPointTag);
        // The marker's model name is what ties a spot to its colour: no materials are passed, and
        // the target test compares the point's colour with that model's first part.
        scene().create_object("Marker", &s).add_component<engine::MeshRenderer>(
            marker_model, std::vector<std::shared_ptr<engine::Material>>{});
        return s;
    }
};

// A target straight ahead lands at the screen's centre, 640,360. One that is out of view becomes
// an arrow where the line from the centre towards it meets the band's rim. For the low left
// diagonal the vertical limit comes first: 310 pixels down reaches y 670, and the same 310 to the
// left gives x 330.
TEST_F(MissionGuidesTest, ThePointerMarksASpotInViewAndPointsFromTheEdgeAtOneOutOfIt) {
    const engine::Camera& cam = camera("Camera", {0, 0, 0}, 0.0f);
    struct Case {
        const char* what;
        glm::vec3 target;
        bool on_screen;
        float x, y;   // expected point; NAN where only a side is asserted
        float angle;  // expected angle for arrows; NAN to skip
    };
    // NAN marks a value the case leaves open. It has to be tested with isnan, because NAN compares
    // unequal even to itself.
    const float any = NAN;
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true, 640, 360, any},
        {"ahead, to the right", {3, 0, 10}, true, any, 360, any},
        {"far to the right", {100, 0, 10}, false, 1230, 360, 0.0f},
        {"high above", {0, 100, 10}, false, 640, 50, -kPi / 2},
        // As far left as low on the image plane: out through the bottom edge, on the diagonal.
        {"far to the left and low", {-100, -100, 10}, false, 330, 670, 3 * kPi / 4},
        // Behind: the way to turn, never the mirror image in front.
        {"right behind", {0, 0, -10}, false, 640, 670, kPi / 2},
        {"behind, to the right", {10, 0, -10}, false, 1230, 360, 0.0f},
        {"behind, a little to the left", {-1, 0, -10}, false, 50, 360, kPi},
        // Projected inside the screen but in the edge band: an arrow on the band's rim.
        {"just inside the right edge", {9.9f, 0, 10}, false, 1230, 360, 0.0f},
    };
    for (const Case& c : cases) {
        const MissionPointer::Placement p = place(cam, c.target);
        EXPECT_EQ(p.on_screen, c.on_screen) << c.what;
        if (!std::isnan(c.x)) {
            EXPECT_NEAR(p.at.x, c.x, 0.5f) << c.what;
        }
        if (!std::isnan(c.y)) {
            EXPECT_NEAR(p.at.y, c.y, 0.5f) << c.what;
        }
        if (!std::isnan(c.angle)) {
            // Angles that differ by a full turn are the same direction. If the pointer gave -pi
            // where pi is expected, the plain difference would be -2pi, while the remainder brings
            // it to 0.
            EXPECT_NEAR(std::remainder(p.angle - c.angle, 2 * kPi), 0.0f, 1e-3f) << c.what;
        }
        // Every guide stays inside the edge band.
        EXPECT_GE(p.at.x, kMargin - 0.5f) << c.what;
        EXPECT_LE(p.at.x, kScreen.x - kMargin + 0.5f) << c.what;
        EXPECT_GE(p.at.y, kMargin - 0.5f) << c.what;
        EXPECT_LE(p.at.y, kScreen.y - kMargin + 0.5f) << c.what;
    }
    // The arrow on the rim points at the spot's side: ahead and right lies right of centre.
    EXPECT_GT(place(cam, {3, 0, 10}).at.x, 640.0f);
    // The band may lie further in at the sides than at the top and bottom.
    const auto in_band = [&](glm::vec3 target) {
        return MissionPointer::place(target, cam.view_matrix(),
                                     cam.projection_matrix(kScreen.x / kScreen.y), kScreen,
                                     {200.0f, 110.0f});
    };
    // The side margin is 200 here, so the right rim is 1280 - 200 = 1080.
    EXPECT_NEAR(in_band({100, 0, 10}).at.x, 1080.0f, 0.5f);
    // A spot right behind goes to the bottom rim, which a margin of 110 puts at 720 - 110 = 610.
    EXPECT_NEAR(in_band({0, 0, -10}).at.y, 610.0f, 0.5f);
    EXPECT_FALSE(in_band({9.0f, 0, 10}).on_screen);  // projects at x 1201, beyond the band
    // The same spot is still in view with the narrow margin, since 1201 is short of 1230. Whether
    // a spot counts as on screen therefore depends on the band, not on the window's edge.
    EXPECT_TRUE(place(cam, {9.0f, 0, 10}).on_screen);
}

TEST_F(MissionGuidesTest, ThePointerFollowsTheCameraRound) {
    // Turned to face +x: a spot on +x is ahead, one on +z lies to the left.
    const engine::Camera& cam = camera("Camera", {5, 2, 5}, 90.0f);
    // The spot shares the camera's height of 2 and its z of 5, so it lies exactly on the view axis
    // and must come out at the centre.
    const MissionPointer::Placement ahead = place(cam, {60, 2, 5});
    EXPECT_TRUE(ahead.on_screen);
    EXPECT_NEAR(ahead.at.x, 640.0f, 0.5f);
    EXPECT_NEAR(ahead.at.y, 360.0f, 0.5f);
    // This spot is exactly abeam: its depth along the view is about zero, where dividing by depth
    // gives no usable point. The side has to come from the direction alone.
    const MissionPointer::Placement left = place(cam, {5, 2, 80});
    EXPECT_FALSE(left.on_screen);
    EXPECT_NEAR(left.at.x, kMargin, 0.5f);
    // Straight left is both pi and -pi, so the sign is dropped before comparing.
    EXPECT_NEAR(std::abs(left.angle), kPi, 1e-3f);
}

TEST(MissionPointerLabel, ShowsMetresThenKilometres) {
    EXPECT_EQ(MissionPointer::distance_label(0.2f), "0 m");
    EXPECT_EQ(MissionPointer::distance_label(85.4f), "85 m");
    EXPECT_EQ(MissionPointer::distance_label(999.0f), "999 m");
    EXPECT_EQ(MissionPointer::distance_label(999.7f), "1.0 km");
    EXPECT_EQ(MissionPointer::distance_label(1240.0f), "1.2 km");
}

// A range of 100 world units maps onto a half-width of 50 pixels, so 50 units ahead is 25 pixels
// up from the middle, at y 75. The heading is given as x and z. The rim is square: 1000 right and
// 500 ahead would be 500 and 250 pixels, and shrinking both by ten gives 50 and 25, which is the
// point 150,75 on the right rim.
TEST(MiniMapPanelPlacement, TurnsWithTheHeadingAndKeepsFarSpotsOnTheRim) {
    const glm::vec2 middle{100, 100};
    struct Case {
        const char* what;
        glm::vec3 world;
        glm::vec2 heading;
        glm::vec2 at;
        bool clamped;
    };
    const Case cases[] = {
        {"ahead is up", {0, 0, 50}, {0, 1}, {100, 75}, false},
        {"right is right", {50, 0, 0}, {0, 1}, {125, 100}, false},
        {"height does not count", {0, 80, -50}, {0, 1}, {100, 125}, false},
        {"facing +x, +x is up", {50, 0, 0}, {1, 0}, {100, 75}, false},
        {"facing +x, +z is left", {0, 0, 50}, {1, 0}, {75, 100}, false},
        {"far ahead: on the top rim", {0, 0, 1000}, {0, 1}, {100, 50}, true},
        {"far ahead and right: on the right rim", {1000, 0, 500}, {0, 1}, {150, 75}, true},
    };
    for (const Case& c : cases) {
        const MiniMapPanel::Spot s =
            MiniMapPanel::to_panel(c.world, {0, 0, 0}, c.heading, 100.0f, middle, 50.0f);
        EXPECT_NEAR(s.at.x, c.at.x, 1e-3f) << c.what;
        EXPECT_NEAR(s.at.y, c.at.y, 1e-3f) << c.what;
        EXPECT_EQ(s.clamped, c.clamped) << c.what;
    }
    // The map centres on the player.
    const MiniMapPanel::Spot on_player =
        MiniMapPanel::to_panel({30, 0, 40}, {30, 5, 40}, {0, 1}, 100.0f, middle, 50.0f);
    // The player stands at height 5 and the spot at 0, so an exact match with the middle also
    // shows that height is ignored.
    EXPECT_EQ(on_player.at, middle);
}

TEST_F(MissionGuidesTest, TargetsAreTheLiveSpotsInTheirMarkersColoursAndTheFollowedForm) {
    auto& pick = spot("PickUpSpot", {40, 0, 0}, "pickup_spot");
    auto& goal = spot("Destination", {-10, 0, 5}, "destination");
    // Set closer to the player than the other two, about 1.4 units away, so it would win the
    // nearest search if inactive spots were counted.
    auto& off = spot("DropMarker", {1, 0, 1}, "destination");
    off.set_active(false);
    auto& form = scene().create_object("Robot");
    form.transform().set_position({0, 0, 0});
    auto& rig = scene().create_object("MiniMapRig");
    // The player's form is found through the minimap's target, which is why the test needs a rig
    // even though it draws nothing.
    rig.add_component<velmaro::MiniMap>().set_target(&form);
    auto& enemy = scene().create_object("Gangster");
    enemy.set_tag(MissionTargets::kEnemyTag);
    enemy.transform().set_position({12, 0, 30});
    scene().create_object("Fallen").transform().set_position({3, 0, 3});  // its tag dropped
    frames(1);

    MissionTargets t = MissionTargets::of(scene());
    ASSERT_EQ(t.points.size(), 2u);  // the inactive drop marker is not a target
    EXPECT_EQ(t.enemies, (std::vector<glm::vec3>{{12, 0, 30}}));
    ASSERT_TRUE(t.player.has_value());
    const MissionTargets::Point* nearest = t.nearest(t.player->position);
    // The destination is about 11.2 units from the player and the pick-up 40, so the destination
    // must be returned.
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->position, goal.transform().position());
    const auto ring = [](const char* model) {
        return velmaro::desktop::ModelLibrary::get(model).parts[0].look.color;
    };
    EXPECT_EQ(nearest->color, ring("destination"));
    // Without two different colours the colour checks could pass with the markers mixed up.
    EXPECT_NE(ring("destination"), ring("pickup_spot"));

    goal.set_active(false);
    // The list is taken again after the change; the earlier one still describes the scene with the
    // destination active.
    t = MissionTargets::of(scene());
    ASSERT_EQ(t.points.size(), 1u);
    EXPECT_EQ(t.points[0].position, pick.transform().position());
    EXPECT_EQ(t.points[0].color, ring("pickup_spot"));

    // No form out: the guides fall back to the camera, the minimap does not draw.
    form.set_active(false);
    EXPECT_FALSE(MissionTargets::of(scene()).player.has_value());
    EXPECT_FALSE(MiniMapPanel::shown(scene()));
}

TEST_F(MissionGuidesTest, ACutSceneCameraHidesTheHudButNotItsDialogsNorLetsItsControlsBePressed) {
    camera("PlayerCamera", {0, 2, -5}, 0.0f);
    // A depth of 10 against the player camera's 0 puts this camera in front as soon as it is
    // active. It starts switched off so that the first half of the test sees ordinary play.
    engine::Camera& film = camera("CutSceneCamera", {20, 10, 0}, 45.0f, 10.0f);
    film.game_object().set_active(false);

    auto& hud = scene().create_object(HudVisibility::kHudRoot);
    auto& fly = scene().create_object("Fly", &hud).add_component<engine::Button>("Fly");
    fly.set_anchor({0, 0});
    fly.pivot = {0, 0};
    // With a top-left anchor and pivot, the button's corner is at 1000,500 in a 1280x720 window,
    // and the press at 1050,550 falls 50 pixels inside it.
    fly.offset = {1000, 500};
    std::vector<std::string> calls;
    fly.add_binding("GpUiManager.flyButtonPressed", "", [&] { calls.push_back("fly"); });
    auto& dialog = scene().create_object("ObjectiveDialog", &hud);
    dialog.add_component<velmaro::ScreenMarker>(velmaro::ScreenMarker::Kind::Dialog, "objective");
    auto& ok = scene().create_object("Ok", &dialog).add_component<engine::Button>("Ok");
    auto& outside = scene().create_object("Fade").add_component<engine::Button>("Fade");
    frames(1);

    const glm::vec2 window{1280, 720};
    InputMapper keys;
    PointerInput pointers;
    // Presses the button in both ways, by key and by finger, so one call should record two entries
    // when the HUD is live and none while a scene is filmed.
    auto press_fly = [&] {
        keys.key_down("G", &scene(), window);
        keys.key_up("G", &scene(), window);
        pointers.down(0, {1050, 550}, &scene(), window);
        pointers.up(0, {1050, 550}, window);
    };

    HudVisibility shown(scene());
    EXPECT_TRUE(shown.hud_shown());
    EXPECT_FALSE(shown.hidden(fly));
    press_fly();
    EXPECT_EQ(calls, (std::vector<std::string>{"fly", "fly"}));

    film.game_object().set_active(true);
    // The two earlier presses are cleared so that an empty list proves both input paths were
    // blocked.
    calls.clear();
    HudVisibility filming(scene());
    EXPECT_TRUE(HudVisibility::cut_scene_filming(scene()));
    EXPECT_FALSE(filming.hud_shown());
    EXPECT_TRUE(filming.hidden(fly));
    EXPECT_FALSE(filming.hidden(ok));       // the game waits on its dialogs
    EXPECT_FALSE(filming.hidden(outside));  // the fades and the tutorial are not the HUD's
    press_fly();
    EXPECT_TRUE(calls.empty());

    film.game_object().set_active(false);
    // A new HudVisibility is built after the camera goes off, and the controls must work again
    // without any other reset.
    EXPECT_FALSE(HudVisibility(scene()).hidden(fly));
    press_fly();
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
