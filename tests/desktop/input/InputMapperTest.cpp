// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/input/InputMapper.hpp"
#include "desktop/input/PointerInput.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"

namespace {

using velmaro::desktop::InputMapper;
using velmaro::desktop::PointerInput;

// Turns raw key and pointer events into axis values, held keys and presses of on-screen widgets,
// and checks each result. A test starts with an engine holding one empty scene, places the widgets
// it needs by pixel, then feeds events to an `InputMapper` or a `PointerInput`. Bindings made with
// `note()` append their text to `calls`, so that list shows which handlers ran, how often and in
// what order; tests clear it between stages. `engine::Input` is static state outside the fixture,
// which is why it is reset both before and after a test.
class DesktopInputTest : public ::testing::Test {
protected:
    // The scene is loaded at once, not at some later frame, because `scene()` dereferences the
    // engine's current scene from the first line of a test.
    void SetUp() override {
        engine::Time::reset();
        engine::Input::reset();
        eng.register_scene("T", [](engine::Scene&) {});
        eng.load_scene_now("T");
    }
    // Some tests end with keys still down; the reset keeps them from reaching the next test in the
    // same process.
    void TearDown() override { engine::Input::reset(); }

    engine::Scene& scene() { return *eng.scene(); }
    // With anchor and pivot both at zero, `at` is the corner of the rectangle in window pixels.
    // The defaults cover 100 to 200 on both axes, so a pointer at {150, 150} lands in the middle.
    engine::Button& button(const std::string& name, glm::vec2 at = {100, 100},
                           glm::vec2 size = {100, 100}) {
        auto& b = scene().create_object(name).add_component<engine::Button>(name);
        b.set_anchor({0.0f, 0.0f});
        b.pivot = {0.0f, 0.0f};
        b.offset = at;
        b.size = size;
        return b;
    }
    // The text is captured by value because the parameter is gone by the time the binding runs;
    // `calls` is reached through `this`, so the callback must not outlive the fixture.
    std::function<void()> note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }

    engine::Engine eng;
    std::vector<std::string> calls;
    const glm::vec2 window{1280, 720};
};

TEST_F(DesktopInputTest, MovementKeysDriveTheStickAxes) {
    InputMapper keys;
    struct Case {
        // Must not be empty: the first key labels the failures.
        std::vector<const char*> held;
        float horizontal, vertical, plane_h, plane_v;
    };
    const Case cases[] = {
        {{"W"}, 0, 1, 0, 1},          {{"Down"}, 0, -1, 0, -1},  {{"A", "W"}, -1, 1, -1, 1},
        {{"D", "Right"}, 1, 0, 1, 0},  // two keys for one direction stay at full deflection
        {{"W", "S"}, 0, 0, 0, 0},     {{"I", "J"}, 0, 0, -1, 1},  // the jet's own keys leave the
                                                                  // robot alone
    };
    for (const Case& c : cases) {
        // The whole combination goes down before an axis is read, and all of it comes up again
        // afterwards, since one mapper serves every case.
        for (const char* k : c.held) keys.key_down(k, &scene(), window);
        EXPECT_EQ(keys.axis("Horizontal"), c.horizontal) << c.held.front();
        EXPECT_EQ(keys.axis("Vertical"), c.vertical) << c.held.front();
        EXPECT_EQ(keys.axis("PlaneHorizontal"), c.plane_h) << c.held.front();
        EXPECT_EQ(keys.axis("PlaneVertical"), c.plane_v) << c.held.front();
        for (const char* k : c.held) keys.key_up(k, &scene(), window);
        // A value of 0 would not be enough here, as W and S held together read 0 too.
        EXPECT_FALSE(keys.axis_held("Vertical"));
    }
}

TEST_F(DesktopInputTest, EngineKeysAndJumpFollowTheKeyboard) {
    InputMapper keys;
    keys.key_down("Escape", &scene(), window);
    keys.key_down("Left Shift", &scene(), window);
    keys.key_down("Space", &scene(), window);
    EXPECT_TRUE(engine::Input::back_key());
    EXPECT_TRUE(engine::Input::key(engine::Key::LeftShift));
    EXPECT_TRUE(engine::Input::button(InputMapper::kJumpButton));
    keys.key_up("Escape", &scene(), window);
    keys.key_up("Space", &scene(), window);
    EXPECT_FALSE(engine::Input::back_key());
    EXPECT_FALSE(engine::Input::button(InputMapper::kJumpButton));
    // Left Shift is the one key of the three without a `key_up`, so it shows that `release_all`
    // lets go of a key still held.
    keys.release_all();
    EXPECT_FALSE(engine::Input::key(engine::Key::LeftShift));
}

// In flight the climb keys tilt the view as a drag up or down would, the drag adding to them;
// on foot they leave the view to the drag, and Space still jumps.
TEST_F(DesktopInputTest, ClimbKeysTiltTheViewWhileFlying) {
    InputMapper keys;
    struct Case {
        std::vector<const char*> held;
        float dragged;
        bool flying;
        float pitch;
    };
    // In flight the keys count 1 up or down and the sum with the drag is limited: 0.5 + 1 gives 1,
    // not 1.5, while 0.25 - 1 gives -0.75. On foot a drag of -0.25 passes through unchanged,
    // whatever climb key is down.
    const Case cases[] = {
        {{"Space"}, 0.0f, true, 1.0f},      {{"C"}, 0.0f, true, -1.0f},
        {{"Space", "C"}, 0.0f, true, 0.0f}, {{"Space"}, 0.5f, true, 1.0f},
        {{"C"}, 0.25f, true, -0.75f},       {{"Space"}, 0.0f, false, 0.0f},
        {{"C"}, -0.25f, false, -0.25f},     {{"W"}, 0.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        for (const char* k : c.held) keys.key_down(k, &scene(), window);
        EXPECT_FLOAT_EQ(keys.touch_pitch(c.dragged, c.flying), c.pitch)
            << c.held.front() << (c.flying ? " flying" : " on foot") << " drag " << c.dragged;
        for (const char* k : c.held) keys.key_up(k, &scene(), window);
        // With no drag and flying set, only the keys can contribute, so anything but 0 means one
        // is stuck.
        EXPECT_FLOAT_EQ(keys.touch_pitch(0.0f, true), 0.0f);
    }
    keys.key_down("Space", &scene(), window);
    EXPECT_TRUE(engine::Input::button(InputMapper::kJumpButton));
    keys.release_all();
    EXPECT_FLOAT_EQ(keys.touch_pitch(0.0f, true), 0.0f);
    EXPECT_EQ(keys.climb_keys(), "Space / C");
}

// The keys named for a handler are the ones that press it, as the key caps read.
TEST_F(DesktopInputTest, KeysForAnOperationAreThoseThatPressIt) {
    InputMapper keys;
    EXPECT_EQ(keys.keys_for("fireButtonPressed"), "F / Left Ctrl");
    EXPECT_EQ(keys.keys_for("flyButtonPressed"), "G");
    EXPECT_EQ(keys.keys_for("OkButtonClicked"), "Enter");
    // The controls overlay's GOT IT follows the objective's LET'S GO, both by Enter.
    EXPECT_EQ(keys.keys_for("TutorialOverlay.Close"), "Enter");
    EXPECT_EQ(keys.keys_for("FlyingCarPressed"), "3");
    // The name ends in `flyButtonPressed`, which G presses; a handler has to match as a whole
    // name, not by its ending.
    EXPECT_EQ(keys.keys_for("myflyButtonPressed"), "");
    // The key help names the climb keys beside the others.
    bool climb_listed = false;
    for (const InputMapper::KeyHelp& row : keys.help()) climb_listed |= row.keys == "Space / C";
    EXPECT_TRUE(climb_listed);
}

TEST_F(DesktopInputTest, ActionKeysPressTheVisibleButtonBoundToTheirHandler) {
    InputMapper keys;
    // The hidden and the greyed button share the rocket's handler and are created before it, so
    // taking the first binding that matches would pick the wrong one.
    auto& hidden = button("HiddenRocket", {0, 0});
    hidden.add_binding("GpUiManager.rocketFireButtonPressed", "", note("hidden rocket"));
    hidden.game_object().set_active(false);
    auto& greyed = button("GreyedRocket", {200, 0});
    greyed.add_binding("GpUiManager.rocketFireButtonPressed", "", note("greyed rocket"));
    greyed.interactable = false;
    auto& rocket = button("Rocket", {400, 0});
    rocket.add_binding("GpUiManager.rocketFireButtonPressed", "", note("rocket"));
    auto& fly = button("Fly", {600, 0});
    fly.add_binding("Hud.OnFlyPressed", "", note("fly"));  // another class, same handler
    auto& decoy = button("Decoy", {800, 0});
    decoy.add_binding("GpUiManager.myflyButtonPressed", "", note("decoy"));

    keys.key_down("R", &scene(), window);
    keys.key_up("R", &scene(), window);
    keys.key_down("G", &scene(), window);
    keys.key_up("G", &scene(), window);
    // The exact list also shows that the hidden, greyed and decoy buttons stayed silent and that
    // each key pressed once.
    EXPECT_EQ(calls, (std::vector<std::string>{"rocket", "fly"}));

    calls.clear();
    rocket.game_object().set_active(false);
    keys.key_down("R", &scene(), window);  // nothing pressable is bound to it now
    EXPECT_TRUE(calls.empty());

    // A dialog over the fly button: the key cannot reach it, as the pointer could not.
    auto& dialog = scene().create_object("Dialog").add_component<engine::Image>();
    // The image has no binding of its own; covering the screen is enough to block the button
    // beneath it.
    dialog.stretch_to_screen();
    keys.key_down("G", &scene(), window);
    keys.key_up("G", &scene(), window);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(InputMapper::reachable(scene(), fly, window));
    dialog.game_object().set_active(false);
    EXPECT_TRUE(InputMapper::reachable(scene(), fly, window));
    // The label follows the handler's name, so the button gets its G although its binding names
    // the class `Hud`.
    EXPECT_EQ(keys.key_label(fly), "G");
    EXPECT_EQ(keys.key_label(decoy), "");
}

TEST_F(DesktopInputTest, HoldKeysPressAndReleaseAndTwoButtonTogglesSwap) {
    InputMapper keys;
    auto& fire = button("Fire");
    // A hold button has separate bindings for going down and coming up, so the gun fires for as
    // long as the key is held.
    fire.add_press_binding("GpUiManager.fireButtonPressed", "true", note("fire on"));
    fire.add_release_binding("GpUiManager.fireButtonPressed", "false", note("fire off"));
    keys.key_down("F", &scene(), window);
    EXPECT_TRUE(fire.held());
    keys.key_down("Left Ctrl", &scene(), window);  // already held: no second press
    keys.key_up("Left Ctrl", &scene(), window);
    keys.key_up("F", &scene(), window);
    EXPECT_FALSE(fire.held());
    EXPECT_EQ(calls, (std::vector<std::string>{"fire on", "fire off"}));
    // The label shows just the first key, where `keys_for` lists both as "F / Left Ctrl".
    EXPECT_EQ(keys.key_label(fire), "F");

    calls.clear();
    auto& boost_on = button("BoostOn", {300, 300});
    boost_on.add_binding("GpUiManager.JetBoostPressed", "", note("boost"));
    auto& boost_off = button("BoostOff", {500, 300});
    boost_off.add_binding("GpUiManager.JetBoostDactive", "", note("boost off"));
    // A single press and release of B runs both handlers, boost first. The list is compared only
    // after the release, so the test does not fix which event runs which.
    keys.key_down("B", &scene(), window);
    keys.key_up("B", &scene(), window);
    EXPECT_EQ(calls, (std::vector<std::string>{"boost", "boost off"}));

    calls.clear();
    keys.key_down("F", &scene(), window);
    // Forgetting the key would not be enough: the button's release binding has to run, or the game
    // would never hear "fire off".
    keys.release_all();  // focus lost mid-burst: the gun stops
    EXPECT_EQ(calls, (std::vector<std::string>{"fire on", "fire off"}));
}

TEST_F(DesktopInputTest, PointersPressHoldButtonsAndClickOnReleaseInside) {
    PointerInput pointers;
    auto& fire = button("Fire", {100, 100});
    fire.add_press_binding("GpUiManager.fireButtonPressed", "true", note("down"));
    fire.add_release_binding("GpUiManager.fireButtonPressed", "false", note("up"));
    auto& play = button("Play", {400, 100});
    play.add_binding("MainMenu.PlayClicked", "", note("play"));

    pointers.down(1, {150, 150}, &scene(), window);
    EXPECT_TRUE(pointers.holds(fire));
    pointers.up(1, {150, 150}, window);
    pointers.down(2, {450, 150}, &scene(), window);
    // Pointer 2 is already down on Play, yet nothing was added for it: an ordinary button waits
    // for the release, while Fire answered on the way down.
    EXPECT_TRUE(calls == (std::vector<std::string>{"down", "up"}));
    pointers.up(2, {450, 150}, window);  // released over it: a click
    pointers.down(3, {450, 150}, &scene(), window);
    pointers.up(3, {900, 600}, window);  // dragged off before letting go: no click
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up", "play"}));
}

TEST_F(DesktopInputTest, SlidersFollowAHeldPointer) {
    PointerInput pointers;
    auto& s = scene().create_object("Music").add_component<engine::Slider>(0.0f, 1.0f, 0.6f);
    s.set_anchor({0.0f, 0.0f});
    s.pivot = {0.0f, 0.0f};
    s.offset = {100, 100};
    // The value is the pointer's share of the width: x 150 gives (150 - 100) / 200 = 0.25, and x
    // 300 is the far end, 1.
    s.size = {200, 20};
    std::vector<float> values;
    s.add_binding("SoundManager.SetMusic", [&](float v) { values.push_back(v); });
    pointers.down(1, {150, 110}, &scene(), window);
    pointers.move(1, {300, 110}, window);
    pointers.move(1, {900, 110}, window);  // beyond the end stays at the maximum
    pointers.up(1, {900, 110}, window);
    // The move to x 900 is held at 1, which the slider already has, so the binding does not run a
    // third time.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 1.0f}));
}

TEST_F(DesktopInputTest, OnScreenSticksAndTheTouchPadSetTheirAxes) {
    PointerInput pointers;
    // The pivot is in the middle here, so `offset` is the stick's centre and its rim lies 100
    // pixels away.
    auto make_stick = [&](const char* name, glm::vec2 centre) {
        auto& img = scene().create_object(name).add_component<engine::Image>();
        img.set_anchor({0.0f, 0.0f});
        img.pivot = {0.5f, 0.5f};
        img.offset = centre;
        img.size = {200, 200};
    };
    make_stick("JoyStick", {200, 500});
    make_stick("PlaneJoystick", {1000, 500});

    // 50 of the 100 pixels to the rim, hence 0.5 below.
    pointers.down(1, {250, 500}, &scene(), window);  // half way right
    pointers.down(2, {1000, 450}, &scene(), window);
    // 200 pixels above the centre would be 2; the stick stops at 1. Screen y grows downwards, so a
    // smaller y is a positive vertical.
    pointers.move(2, {1000, 300}, window);  // dragged far up, beyond the rim
    auto axes = pointers.frame(window);
    EXPECT_FLOAT_EQ(axes.joystick["Horizontal"], 0.5f);
    EXPECT_FLOAT_EQ(axes.joystick["Vertical"], 0.0f);
    EXPECT_FLOAT_EQ(axes.joystick["PlaneVertical"], 1.0f);
    EXPECT_FLOAT_EQ(axes.joystick["PlaneHorizontal"], 0.0f);
    pointers.up(1, {250, 500}, window);
    axes = pointers.frame(window);
    // The count comes first because `operator[]` would itself create a missing entry as 0. The
    // released stick has to report that 0 for a frame, so that its last deflection gets
    // overwritten.
    EXPECT_EQ(axes.joystick.count("Horizontal"), 1u);
    EXPECT_FLOAT_EQ(axes.joystick["Horizontal"], 0.0f);  // back to the centre once
    EXPECT_FLOAT_EQ(axes.joystick["PlaneVertical"], 1.0f);
    pointers.cancel_all();
    EXPECT_FLOAT_EQ(pointers.frame(window).joystick["PlaneVertical"], 0.0f);

    // A drag on the empty screen turns the camera: right and up are positive.
    pointers.down(3, {640, 300}, &scene(), window);
    // The drag starts between the two sticks, clear of both: 10 pixels right and 4 up, as y falls
    // from 300 to 296.
    pointers.move(3, {650, 296}, window);
    axes = pointers.frame(window);
    EXPECT_FLOAT_EQ(axes.touch.x, 10.0f * PointerInput::kTouchSensitivity);
    EXPECT_FLOAT_EQ(axes.touch.y, 4.0f * PointerInput::kTouchSensitivity);
    // Pointer 3 is still down, but `frame` hands out only the motion since the call before it.
    EXPECT_EQ(pointers.frame(window).touch, glm::vec2(0.0f));  // no motion, no turn
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
