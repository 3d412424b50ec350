// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "desktop/hud/HudControls.hpp"
#include "desktop/hud/TouchStick.hpp"
#include "desktop/input/PointerInput.hpp"
#include "engine/ui/Widget.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "missions/TutorialHandler.hpp"

namespace {

using velmaro::desktop::HudControls;
using velmaro::desktop::PointerInput;
using velmaro::desktop::TouchStick;

// The level's movement stick as a phone player uses it, on a phone's window.
class TouchStickTest : public velmaro::played_level::PlayedLevel {
protected:
    TouchStickTest() { frame_ = 1.0f / 30.0f; }

    void begin(int level) { start_level_with_controls(level); }
    // As the front end does each frame, before the game's frame.
    void update(bool touch) {
        TouchStick::update(scene(), touch, pointers, window);
        frames(1);
    }
    engine::Widget& widget(const std::string& path) {
        return *object(path).get_component<engine::Widget>();
    }
    glm::vec2 centre(const std::string& path) { return widget(path).screen_rect(window).center(); }

    // A finger held on the stick pushed `by` from its centre, a second dragging the screen's
    // middle, then both let go: the stick's axes, the knob and the look pad at each step.
    void expect_stick(const std::string& path, const char* x_axis, const char* y_axis) {
        update(true);
        ASSERT_TRUE(active(path)) << path << " hidden on a touch screen";
        const engine::ScreenRect base = widget(path).screen_rect(window);
        // One of the HUD's controls, clear of the others, so the guides keep off it too.
        const auto controls = HudControls::of(scene(), window);
        const auto self =
            std::find_if(controls.begin(), controls.end(),
                         [&](const HudControls::Control& c) { return c.name == path; });
        ASSERT_NE(self, controls.end()) << path << " is no control";
        for (const HudControls::Control& c : controls) {
            // The tutorial marks the stick with a pad of its own.
            if (c.name != path && c.name.find("JoyStick") == std::string::npos) {
                EXPECT_FALSE(HudControls::overlap(base, c.rect)) << c.name;
            }
        }
        const glm::vec2 knob_rest = centre(path + "/Knob");
        EXPECT_NEAR(glm::distance(knob_rest, base.center()), 0.0f, 0.5f);

        const glm::vec2 up = base.center() - glm::vec2(0.0f, base.size.y);  // beyond the rim
        pointers.down(1, base.center(), &scene(), window);
        pointers.move(1, up, window);
        pointers.down(2, window * 0.5f, &scene(), window);
        pointers.move(2, window * 0.5f + glm::vec2(30.0f, 0.0f), window);
        PointerInput::Axes axes = pointers.frame(window);
        update(true);
        EXPECT_NEAR(axes.joystick[y_axis], 1.0f, 1e-4f);
        EXPECT_NEAR(axes.joystick[x_axis], 0.0f, 1e-4f);
        EXPECT_GT(axes.touch.x, 0.0f) << "the look pad stops while the stick is held";
        const glm::vec2 knob = centre(path + "/Knob");
        EXPECT_LT(knob.y, knob_rest.y - base.size.y * 0.2f) << "the knob stays put";
        EXPECT_GE(knob.y, base.min.y - 0.5f) << "the knob leaves the base";

        pointers.up(1, up, window);
        pointers.up(2, window * 0.5f, window);
        axes = pointers.frame(window);
        update(true);
        EXPECT_EQ(axes.joystick[y_axis], 0.0f);
        EXPECT_EQ(axes.joystick[x_axis], 0.0f);
        EXPECT_NEAR(glm::distance(centre(path + "/Knob"), knob_rest), 0.0f, 0.5f);

        // A drag from the stick's place with the stick hidden turns the camera.
        update(false);
        EXPECT_FALSE(active(path)) << path << " shown with keys and a mouse";
        pointers.down(3, base.center(), &scene(), window);
        pointers.move(3, up, window);
        axes = pointers.frame(window);
        EXPECT_EQ(axes.joystick.count(y_axis), 0u);
        EXPECT_GT(axes.touch.y, 0.0f);
        pointers.up(3, up, window);
    }

    PointerInput pointers;
    const glm::vec2 window{1688, 780};
};

TEST_F(TouchStickTest, TheRobotsAndTheCarsStickWalkAndSteer) {
    begin(7);
    expect_stick("GpUiManager/RobotControls/MoveJoystick", "Horizontal", "Vertical");
    click("GpUiManager.SwitchJetModePressed");
    wait(content().tuning.timeToTransform + velmaro::GamePlayManager::kCarButtonDelay + 0.1f);
    expect_stick("GpUiManager/CarControls/CarJoystick", "Horizontal", "Vertical");
}

TEST_F(TouchStickTest, TheJetsStickFlies) {
    begin(0);
    click("GpUiManager.FlyingCarPressed");
    wait(content().tuning.timeToTransform + 2.0f * velmaro::GamePlayManager::kJetControlsDelay +
         0.1f);
    expect_stick("GpUiManager/JetControls/JetJoystick", "PlaneHorizontal", "PlaneVertical");
}

// The tutorial's "MOVE" mark lies over the stick; the finger reaches the stick through it.
TEST_F(TouchStickTest, TheTutorialsStickStepIsPlayedOnTheHudsStick) {
    begin(1);
    auto* tutorial = scene().find_component<velmaro::TutorialHandler>(true);
    ASSERT_NE(tutorial, nullptr);
    tutorial->game_object().set_active(true);
    // Past its opening fade, which holds the screen while it lasts.
    for (int i = 0; i < 300 && tutorial->blackImage.get()->game_object().active_self(); ++i)
        wait(0.1f);
    wait(0.1f);
    ASSERT_FALSE(tutorial->blackImage.get()->game_object().active_in_hierarchy());
    ASSERT_NE(tutorial->joyStickButton.get(), nullptr);
    tutorial->joyStickButton.get()->set_active(true);
    update(true);
    expect_stick("GpUiManager/RobotControls/MoveJoystick", "Horizontal", "Vertical");
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
