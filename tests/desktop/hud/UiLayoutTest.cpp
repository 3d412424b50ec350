// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "desktop/effects/CombatEffects.hpp"
#include "desktop/hud/CombatHud.hpp"
#include "desktop/hud/HudControls.hpp"
#include "desktop/hud/MissionPointer.hpp"
#include "desktop/hud/UiLayout.hpp"
#include "desktop/input/InputMapper.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "level/GpUiManager.hpp"
#include "missions/TutorialHandler.hpp"

namespace {

using velmaro::desktop::MissionPointer;
using velmaro::desktop::UiLayout;

// Checks where the interface lands in a window, first in small pieces and then as a whole. The
// first tests set up single widgets or plain rectangles and compare scale, anchoring, text size,
// alignment, fills, touch points and tag stripping with numbers worked out by hand. The later ones
// play real levels, bring the player into a given form, wait for its controls to settle, and then
// measure the live HUD at several window sizes. Those measurements change nothing in the scene, so
// one state can be checked for many windows without replaying it.
class UiLayoutTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene&) {});
    }
};

// Sums the triangles that share the fan's first point. Taking each one's absolute area makes the
// winding irrelevant, so clockwise and reversed fills can be compared with the same number. Fewer
// than three points give 0, and the i + 1 form avoids the wrap-around that size() - 1 would have
// on an empty fan.
float area(const std::vector<glm::vec2>& fan) {
    float a = 0.0f;
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        const glm::vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

// The HUD's corners, a centred dialog and a full-screen fade on the window sizes the game
// must fit, portrait included.
TEST_F(UiLayoutTest, AnchoredWidgetsLandOnEveryWindowSize) {
    auto& canvas_object = scene().create_object("Hud");
    canvas_object.add_component<engine::Canvas>();
    auto& fire =
        scene().create_object("Fire", &canvas_object).add_component<engine::Button>("Fire");
    // Anchor and pivot are both the bottom right corner, so the negative offset pulls the button
    // inwards and its far corner is what stays at a fixed distance from the window's.
    fire.set_anchor({1.0f, 1.0f});
    fire.pivot = {1.0f, 1.0f};
    fire.offset = {-20.0f, -20.0f};
    fire.size = {160.0f, 160.0f};
    auto& dialog = scene().create_object("Dialog", &canvas_object).add_component<engine::Image>();
    // No anchor is set here, so the checks on its centre also pin down the default placement.
    dialog.size = {600.0f, 400.0f};
    auto& fade = scene().create_object("Fade", &canvas_object).add_component<engine::Image>();
    fade.stretch_to_screen();

    const glm::vec2 windows[] = {{1280, 720}, {1920, 1080}, {2560, 1440},
                                 {720, 1280}, {1024, 768},  {3440, 1440}};
    for (glm::vec2 w : windows) {
        SCOPED_TRACE(std::to_string(int(w.x)) + "x" + std::to_string(int(w.y)));
        // The geometric mean of the two ratios to 1280x720. At 1920x1080 it is 1.5; at 720x1280
        // the ratios 0.5625 and 1.7778 cancel to 1, so the 600 wide dialog still fits the 720 wide
        // portrait window.
        const float s =
            std::sqrt((w.x / 1280.0f) * (w.y / 720.0f));  // width and height matched half and half
        EXPECT_NEAR(UiLayout::scale(fire, w), s, 1e-4f);

        const engine::ScreenRect f = UiLayout::rect(fire, w);
        // The offset scales together with the size: at 1920x1080 the gap of 20 becomes 30, which
        // puts the button's right edge at 1890.
        EXPECT_NEAR(f.max().x, w.x - 20.0f * s, 1e-2f);
        EXPECT_NEAR(f.max().y, w.y - 20.0f * s, 1e-2f);
        EXPECT_NEAR(f.size.x, 160.0f * s, 1e-2f);
        EXPECT_GE(f.min.x, 0.0f);
        EXPECT_GE(f.min.y, 0.0f);

        const engine::ScreenRect d = UiLayout::rect(dialog, w);
        EXPECT_NEAR(d.center().x, w.x / 2.0f, 1e-2f);
        EXPECT_NEAR(d.center().y, w.y / 2.0f, 1e-2f);
        // One scale serves both axes, so 600 by 400 must keep its 1.5 proportion even in portrait.
        EXPECT_NEAR(d.size.x / d.size.y, 1.5f, 1e-4f);

        const engine::ScreenRect all = UiLayout::rect(fade, w);
        // Compared exactly, since a stretched widget takes the window itself and even a small gap
        // would leave a strip uncovered by the fade.
        EXPECT_EQ(all.min, glm::vec2(0.0f));
        EXPECT_EQ(all.size, w);
    }
}

TEST_F(UiLayoutTest, TextSizesScaleWithTheWindowButStayReadable) {
    auto& text = scene().create_object("Label").add_component<engine::Text>("Level 3");
    text.font_size = 24.0f;
    EXPECT_FLOAT_EQ(UiLayout::font_pixels(text, {1280, 720}), 24.0f);
    EXPECT_FLOAT_EQ(UiLayout::font_pixels(text, {2560, 1440}), 48.0f);
    text.font_size = 8.0f;
    // Half the reference size would make 8 into 4 pixels, so the lower limit applies instead.
    EXPECT_FLOAT_EQ(UiLayout::font_pixels(text, {640, 360}), UiLayout::kMinFontPixels);
}

// The text leaves 200 pixels free across and 80 down. Left, centre and right use 0, 100 and 200 of
// the first; upper, middle and lower use 0, 40 and 80 of the second. Middle centre is thus
// 200,240.
TEST(UiLayoutAlignTest, TextSitsWhereItsAlignmentSays) {
    using A = engine::TextAlignment;
    const engine::ScreenRect r{{100, 200}, {300, 100}};
    const glm::vec2 text{100, 20};
    struct Case {
        A alignment;
        glm::vec2 corner;
    };
    const Case cases[] = {
        {A::upper_left, {100, 200}},  {A::upper_center, {200, 200}},  {A::upper_right, {300, 200}},
        {A::middle_left, {100, 240}}, {A::middle_center, {200, 240}}, {A::middle_right, {300, 240}},
        {A::lower_left, {100, 280}},  {A::lower_center, {200, 280}},  {A::lower_right, {300, 280}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiLayout::align(r, text, c.alignment), c.corner) << static_cast<int>(c.alignment);
    }
}

// A straight fill cuts the rectangle down from one side: a quarter of 200 is 50 wide, starting at
// x 10, or at 160 when reversed. Amounts above 1 are held to the full size, and NaN must give zero
// width; it needs care because it fails ordinary range comparisons and can slip through a clamp.
TEST(UiLayoutFillTest, FilledImagesShowTheirShare) {
    using M = engine::FillMethod;
    const engine::ScreenRect r{{10, 20}, {200, 100}};
    struct Case {
        M method;
        bool reversed;
        float amount;
        engine::ScreenRect expected;
    };
    const Case rects[] = {
        {M::horizontal, false, 0.25f, {{10, 20}, {50, 100}}},  // grows from the left
        {M::horizontal, true, 0.25f, {{160, 20}, {50, 100}}},  // from the right
        {M::vertical, false, 0.5f, {{10, 70}, {200, 50}}},     // from the bottom
        {M::vertical, true, 0.5f, {{10, 20}, {200, 50}}},      // from the top
        {M::horizontal, false, 2.0f, {{10, 20}, {200, 100}}},  // clamped
        {M::horizontal, false, std::nanf(""), {{10, 20}, {0, 100}}},
    };
    for (const Case& c : rects) {
        const UiLayout::Fill f = UiLayout::fill(r, c.method, c.reversed, c.amount);
        EXPECT_FALSE(f.radial);
        EXPECT_EQ(f.rect.min, c.expected.min);
        EXPECT_EQ(f.rect.size, c.expected.size);
    }
    EXPECT_TRUE(UiLayout::fill(r, M::horizontal, false, 0.0f).empty());

    // The sweep is by angle: whole quarters cover whole quarters of any rectangle.
    const float full = r.size.x * r.size.y;
    for (float amount : {0.25f, 0.5f, 0.75f, 1.0f}) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::to_string(amount) + (reversed ? " reversed" : ""));
            const UiLayout::Fill f = UiLayout::fill(r, M::radial, reversed, amount);
            ASSERT_TRUE(f.radial);
            // The full rectangle is 20000 square pixels, so a quarter should cover 5000. The
            // allowance of 3 percent, 600, leaves room for a fan that approximates the sweep with
            // a limited number of points.
            EXPECT_NEAR(area(f.fan), full * amount, full * 0.03f);
            EXPECT_EQ(f.fan.front(), r.center());
            EXPECT_NEAR(f.fan[1].x, r.center().x, 1e-3f);  // starts straight up
            EXPECT_NEAR(f.fan[1].y, r.min.y, 1e-3f);
            // A quarter goes clockwise (right) or, reversed, counter-clockwise (left).
            if (amount == 0.25f) {
                // Area alone cannot tell the two directions apart, so the points themselves are
                // tested. Only a quarter is checked this way, because larger sweeps pass the
                // bottom or meet there.
                for (const glm::vec2& p : f.fan) {
                    if (reversed) {
                        EXPECT_LE(p.x, r.center().x + 1e-3f);
                    } else {
                        EXPECT_GE(p.x, r.center().x - 1e-3f);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(UiLayout::fill(r, M::radial, false, 0.0f).empty());
    // A tenth of a turn on a square: the triangle from the centre to the top edge at 36 degrees.
    const engine::ScreenRect square{{0, 0}, {100, 100}};
    // A tenth of a turn is 0.2 pi, or 36 degrees, less than the 45 at which the sweep would reach
    // the square's corner. The triangle has legs of 50 and 50 * tan(36) = 36.3, for an area of
    // about 908.
    const float expected = 0.5f * 50.0f * 50.0f * std::tan(0.2f * 3.14159265f);
    EXPECT_NEAR(area(UiLayout::fill(square, M::radial, false, 0.1f).fan), expected, 1.0f);
}

// Touches arrive as fractions of the window, so 0.5 and 0.25 become 640 and 180. Values outside 0
// to 1 are held to the window's edge: 1.2 gives 720 and -0.1 gives 0.
TEST(UiLayoutTouchTest, TouchPointsMapOntoTheWindow) {
    EXPECT_EQ(UiLayout::touch_to_window({0.5f, 0.25f}, {1280, 720}), glm::vec2(640, 180));
    EXPECT_EQ(UiLayout::touch_to_window({1.2f, -0.1f}, {720, 1280}), glm::vec2(720, 0));
}

// A bracketed run is removed only when it is a known formatting tag, in either case. The span in
// "1 < 2 > 0" and the word html are not, and a tag without its closing bracket stays as written.
TEST(UiLayoutTextTest, RichTextTagsAreDroppedAndOtherAngleBracketsKept) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<b>Level 3</b>", "Level 3"},  {"<color=#ff0000>50</color> coins", "50 coins"},
        {"<size=40>BIG</size>", "BIG"}, {"<B>loud</B>", "loud"},
        {"1 < 2 > 0", "1 < 2 > 0"},     {"<html>", "<html>"},
        {"unclosed <b", "unclosed <b"},
    };
    for (const Case& c : cases) EXPECT_EQ(UiLayout::plain_text(c.in), c.out) << c.in;
}

// The gameplay HUD as the game builds it, in each form the player can take and with every
// piece that form can show at once, on the window sizes the game must fit (a phone's
// included): no control lies over another, each lies inside the window, and no two show the
// same key.
class HudLayoutTest : public velmaro::played_level::PlayedLevel {
protected:
    // The inherited frame time sets the game's step, and the gunsight test hands the same value to
    // the effects so that both advance alike.
    HudLayoutTest() { frame_ = 1.0f / 30.0f; }

    void begin(int level) { start_level_with_controls(level); }
    // Switches a piece on directly, whether or not the level has reached the point where it would
    // appear, so that the most crowded layout can be measured.
    void show(const std::string& path) { object(path).set_active(true); }

    // Measures the HUD as it stands and runs no frames, so call it only once a form's controls
    // have settled. A failed size check returns from this helper alone; the calling test goes on.
    void expect_apart(const std::string& state) {
        const glm::vec2 windows[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2400, 1080}};
        for (glm::vec2 w : windows) {
            SCOPED_TRACE(state + " at " + std::to_string(int(w.x)) + "x" +
                         std::to_string(int(w.y)));
            const auto controls = velmaro::desktop::HudControls::of(scene(), w);
            // Without a minimum, an empty list would pass the checks below without comparing
            // anything.
            ASSERT_GE(controls.size(), 3u);  // the bars, the pause button, the form's own
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const engine::ScreenRect& r = controls[i].rect;
                EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max().x <= w.x + 0.5f &&
                            r.max().y <= w.y + 0.5f)
                    << controls[i].name << " leaves the window";
                // Starting past i compares a pair once and never a control with itself.
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    EXPECT_FALSE(velmaro::desktop::HudControls::overlap(r, controls[j].rect))
                        << controls[i].name << " overlaps " << controls[j].name;
                }
            }
            std::map<std::string, std::string> keys;  // key label -> the button showing it
            for (const engine::Button* b : scene().find_components<engine::Button>()) {
                // Buttons the mapper does not count as reachable in this window are passed over,
                // so a key may be repeated on one that cannot be pressed at the moment.
                if (!velmaro::desktop::InputMapper::reachable(scene(), *b, w)) continue;
                const std::string key = keys_.shown_key_label(scene(), *b, w);
                if (key.empty()) continue;
                // emplace leaves an existing entry alone, so on a clash added is false and the
                // iterator still names the first button, which the message reports beside the
                // second.
                const auto [it, added] = keys.emplace(key, b->game_object().name());
                EXPECT_TRUE(added)
                    << "\"" << key << "\" on " << it->second << " and " << b->game_object().name();
            }
        }
    }

    velmaro::desktop::InputMapper keys_;
};

TEST_F(HudLayoutTest, TheRobotsControlsKeepApart) {
    begin(7);  // both weapons and the rescue's pick-up
    show("GpUiManager/RobotControls/RescueControls/PickUpButton");
    expect_apart("the robot on foot");
    click("GpUiManager.SwitchJetModePressed");
    // Covers the transformation, then the delay before the car's buttons, plus a tenth of a second
    // to spare. Measured sooner, the HUD could still be changing form.
    wait(content().tuning.timeToTransform + velmaro::GamePlayManager::kCarButtonDelay + 0.1f);
    expect_apart("the robot's car");
}

TEST_F(HudLayoutTest, TheCarsAndTheJetsControlsKeepApartAndTheGunsightClearOfTheCounter) {
    begin(0);
    expect_apart("the car");
    click("GpUiManager.FlyingCarPressed");
    // The jet's wait includes its controls delay twice, unlike the single button delay of the
    // robot's car.
    wait(content().tuning.timeToTransform + 2.0f * velmaro::GamePlayManager::kJetControlsDelay +
         0.1f);
    show("GpUiManager/FlyingConversionButtons/GroundCarButton");  // over a landing zone
    expect_apart("the jet");

    // Level, climbing and diving: the sight is never under the targets counter.
    velmaro::desktop::CombatEffects effects;
    engine::GameObject& jet = *coordinator().jet.get();
    const engine::Image* counter = nullptr;
    for (const engine::Image* i : scene().find_components<engine::Image>()) {
        // The name Back is not specific enough by itself, so the parent's name has to match too.
        if (i->game_object().name() == "Back" &&
            i->game_object().parent()->name() == "EnemyCounter")
            counter = i;
    }
    ASSERT_NE(counter, nullptr);
    for (float pitch : {0.0f, -15.0f, -30.0f, 15.0f}) {
        SCOPED_TRACE("pitch " + std::to_string(pitch));
        const glm::vec3 euler = jet.transform().euler_angles();
        // The heading is read afresh for each pitch and kept, while roll is set to zero.
        jet.transform().set_euler_angles({pitch, euler.y, 0.0f});
        wait(0.3f);
        // The effects are updated after the wait, so the sight is worked out from the jet's new
        // attitude and not from the previous pitch.
        effects.update(scene(), frame_, false);
        // The sight is dereferenced below, which is only valid when the optional holds a value.
        ASSERT_TRUE(effects.aim().jet_sight.has_value());
        const engine::Camera* camera = engine::Camera::current(scene());
        ASSERT_NE(camera, nullptr);
        for (glm::vec2 w : {glm::vec2(1280, 720), glm::vec2(1024, 768), glm::vec2(2400, 1080)}) {
            glm::vec2 at;
            // When the sight has no point in this window there is nothing to compare, and at must
            // not be read.
            if (!velmaro::desktop::CombatHud::project(
                    camera->projection_matrix(w.x / w.y) * camera->view_matrix(),
                    *effects.aim().jet_sight, w, at))
                continue;
            EXPECT_FALSE(counter->screen_rect(w).contains(at)) << at.x << "," << at.y;
        }
    }
}

// The mission's arrow, whichever way the spot lies, stays off the bars, the counter, the
// minimap and the buttons of a robot in a fight.
TEST_F(HudLayoutTest, TheMissionArrowKeepsOffTheControls) {
    begin(5);
    const engine::Camera* camera = engine::Camera::current(scene());
    ASSERT_NE(camera, nullptr);
    const glm::vec3 eye = camera->transform().position();
    for (glm::vec2 w : {glm::vec2(1280, 720), glm::vec2(1024, 768), glm::vec2(2400, 1080)}) {
        const auto controls =
            velmaro::desktop::HudControls::rects(velmaro::desktop::HudControls::of(scene(), w));
        // The arrow's sizes follow the window's height alone, unlike the widgets' mean of width
        // and height: 1024x768 gives 1.067 here but about 0.92 there.
        const float scale = w.y / 720.0f;
        // 72 steps of 5 degrees make one full circle round the camera.
        for (int step = 0; step < 72; ++step) {
            // Round the camera and above it: the arrows that ride the top band.
            const float a = glm::radians(5.0f * static_cast<float>(step));
            // 250 up for 300 across puts the spot about 40 degrees above the camera's height all
            // the way round.
            const glm::vec3 spot =
                eye + glm::vec3(std::sin(a) * 300.0f, 250.0f, std::cos(a) * 300.0f);
            const MissionPointer::Placement p = MissionPointer::place(
                spot, camera->view_matrix(), camera->projection_matrix(w.x / w.y), w,
                MissionPointer::kEdgeMargin * scale);
            if (p.on_screen) continue;
            // The first placement knows only the window and its margin; this second step takes the
            // controls into account, so the arrow must be judged by q and not by p.
            const MissionPointer::Placement q = MissionPointer::clear_arrow(p, w, controls);
            const glm::vec2 dir{std::cos(q.angle), std::sin(q.angle)};
            // The space the arrow needs is treated as a circle centred a little behind its point,
            // against the direction it shows, by 0.6 of its radius.
            const glm::vec2 badge = q.at - dir * (MissionPointer::kArrowRadius * 0.6f * scale);
            for (const engine::ScreenRect& r : controls) {
                EXPECT_FALSE(velmaro::desktop::HudControls::touches(
                    r, badge, MissionPointer::kArrowReach * scale))
                    << "step " << step << " at " << w.x << "x" << w.y;
            }
        }
    }
}

TEST_F(HudLayoutTest, TheTutorialsHintsKeepOffTheControls) {
    begin(1);
    // The flight card at its fullest: the heading, the look pad, the stick and its FLY.
    auto* tutorial = scene().find_component<velmaro::TutorialHandler>(true);
    ASSERT_NE(tutorial, nullptr);
    tutorial->game_object().set_active(true);
    // Lets the tutorial run for a second first. No frames pass between switching on the hints and
    // measuring them, so its own steps cannot hide them again in between.
    wait(1.0f);
    std::vector<engine::GameObject*> hints{
        tutorial->tutorialHeading.get(), tutorial->joyStickButton.get(), tutorial->FlyButton.get()};
    for (const auto& hint : tutorial->touchDetails) hints.push_back(hint.get());
    for (engine::GameObject* hint : hints) {
        ASSERT_NE(hint, nullptr);
        hint->set_active(true);
    }
    expect_apart("the tutorial's flight card");
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
