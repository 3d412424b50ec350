// The HUD's controls: the events they raise, the control sets, the level type flags, the
// pick-up control and the rocket button's recharge overlay.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "game/HudTestKit.hpp"

namespace velmaro::hud_test {
namespace {

using On = engine::Binding::On;

// Adds nothing to HudTest. It gives the tests below their suite name and is the base of the rocket
// overlay fixture.
class GpUiManagerTest : public HudTest {};

// Plays one press per case and compares the running tallies before and after, so a second event
// raised by the same control shows up as an unexpected increase.
TEST_F(GpUiManagerTest, EachControlRaisesItsOwnEventOnly) {
    start_level(3);
    std::map<std::string, int> raised;
    std::vector<bool> fire;
    // Declared after raised and fire, so it is destroyed before the locals that the handlers
    // capture by reference.
    std::vector<engine::Subscription> subs;
    // The handler outlives this call, so name is captured by value. Only raised, which lives for
    // the whole test, is captured by reference.
    const auto count = [&](engine::Event<>& e, const char* name) {
        subs.push_back(e.subscribe([&raised, name] { ++raised[name]; }));
    };
    count(GpUiManager::OnFlyPressed, "fly");
    count(GpUiManager::OnEquipWeaponPressed, "equip");
    count(GpUiManager::OnRocketFirePressed, "rocket");
    count(GpUiManager::OnPickUpPressed, "pickup");
    count(GpUiManager::OnSwitchToRobotMode, "robot");
    count(GpUiManager::OnSwitchTojetMode, "car");
    count(GpUiManager::OnFlyingCarMode, "flyingcar");
    count(GpUiManager::OnGroundCarMode, "groundcar");
    count(GpUiManager::OnBoost, "boost");
    count(GpUiManager::OnBoostDeactive, "boostoff");
    subs.push_back(GpUiManager::OnFirePressed.subscribe([&](bool on) { fire.push_back(on); }));

    struct Case {
        const char* binding;
        const char* arg;
        On on;
        const char* event;
    };
    const Case cases[] = {
        {"GpUiManager.flyButtonPressed", "", On::click, "fly"},
        {"GpUiManager.equipWeaponButtonPressed", "", On::click, "equip"},
        {"GpUiManager.rocketFireButtonPressed", "", On::click, "rocket"},
        {"GpUiManager.pickUpButtonPressed", "", On::click, "pickup"},
        {"GpUiManager.SwitchRobotModePressed", "", On::click, "robot"},
        {"GpUiManager.SwitchJetModePressed", "", On::click, "car"},
        {"GpUiManager.FlyingCarPressed", "", On::click, "flyingcar"},
        {"GpUiManager.GroundCarActivePressed", "", On::click, "groundcar"},
        {"GpUiManager.GroundCarActivePressed", "zone", On::click, "groundcar"},
        {"GpUiManager.JetBoostPressed", "", On::press, "boost"},
        {"GpUiManager.JetBoostDactive", "", On::release, "boostoff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binding) + " " + c.arg);
        // Tallies are not reset between cases, so each press is judged against this copy. It is
        // not const because operator[] inserts a 0 for an event first raised by this press:
        // groundcar goes from 0 to 1 in its first case and from 1 to 2 in its second.
        auto before = raised;
        press(c.binding, c.arg, c.on);
        for (const auto& [event, n] : raised) {
            EXPECT_EQ(n, before[event] + (event == c.event ? 1 : 0)) << event;
        }
    }
    // The fire event carries a bool and so has its own list. None of the presses above may have
    // added to it.
    EXPECT_TRUE(fire.empty());
    press("GpUiManager.fireButtonPressed", "true", On::press);
    press("GpUiManager.fireButtonPressed", "false", On::release);
    EXPECT_EQ(fire, (std::vector<bool>{true, false}));
}

TEST_F(GpUiManagerTest, NoControlOfTheHudRaisesDisableJoyStick) {
    start_level(2);
    int raised = 0;
    auto sub = GpUiManager::DisableJoyStick.subscribe([&] { ++raised; });
    int calls = 0;
    for (auto* button : scene().find_components<engine::Button>(true)) {
        for (const auto& b : button->bindings()) {
            // Bindings are called directly, whatever trigger they are bound to, so presses and
            // releases are covered as well as clicks.
            b.call();
            ++calls;
        }
    }
    // Keeps the test from passing merely because few or no bindings were found.
    EXPECT_GT(calls, 20);
    EXPECT_EQ(raised, 0);
}

TEST_F(GpUiManagerTest, PickUpHidesItselfAlsoWithNobodyListening) {
    GpUiManager& h = start_level(1);  // a rescue level
    // With a subscriber present, the hiding could be the work of a handler. This makes sure that
    // pickUpButtonPressed does it alone.
    ASSERT_EQ(GpUiManager::OnPickUpPressed.subscriber_count(), 0u);
    engine::GameObject* pick = h.rescueControls[0].get();
    pick->set_active(true);  // as the pick-up spot shows it when the robot reaches the person
    h.pickUpButtonPressed();
    EXPECT_FALSE(pick->active_self());
}

// Feeds each list of types to one HUD in turn. For {2, 0, 1}, the 2 sets the rescue flag, the 0
// leaves it set and the 1 adds the shooting flag, while the dual flag stays false. Values outside
// 1 to 3 change nothing.
TEST_F(GpUiManagerTest, LevelTypeFlagsAreOnlyEverSet) {
    struct Case {
        std::vector<int> types;
        bool shooting, rescue, dual;
    };
    const Case cases[] = {
        {{0}, false, false, false},  {{4}, false, false, false},     {{-1, 7}, false, false, false},
        {{1}, true, false, false},   {{2}, false, true, false},      {{3}, false, false, true},
        {{1, 3}, true, false, true}, {{2, 0, 1}, true, true, false},
    };
    for (const Case& c : cases) {
        // A level is started for each case because SetLevelType does not clear flags, so those of
        // the previous case would carry over.
        GpUiManager& h = start_level(5);
        for (int t : c.types) h.SetLevelType(t);
        EXPECT_EQ(h.isShootingLevel, c.shooting);
        EXPECT_EQ(h.isRescueLevel, c.rescue);
        EXPECT_EQ(h.isDualLevel, c.dual);
    }
}

TEST_F(GpUiManagerTest, ControlSetsFollowThePlayersForm) {
    GpUiManager& h = start_level(4);
    struct Case {
        void (GpUiManager::*operation)();
        GpUiManager::Group GpUiManager::*group;
        bool shown;
    };
    // The order matters: all cases run on one HUD, and each Hide follows its own Active, so it is
    // tried on a set that is really showing.
    const Case cases[] = {
        {&GpUiManager::RobotControlsActive, &GpUiManager::robotCanvas, true},
        {&GpUiManager::RobotControlsHide, &GpUiManager::robotCanvas, false},
        {&GpUiManager::RccControlsActive, &GpUiManager::rccCanvas, true},
        {&GpUiManager::RccControlsHide, &GpUiManager::rccCanvas, false},
        {&GpUiManager::JetControlsActive, &GpUiManager::jetCanvas, true},
        {&GpUiManager::JetControlsHide, &GpUiManager::jetCanvas, false},
    };
    for (const Case& c : cases) {
        (h.*c.operation)();
        EXPECT_EQ((h.*c.group)->active_self(), c.shown);
    }
    // Showing and hiding would also pass with a field wired to some other object, so two of the
    // fields are compared with the scene objects found by path.
    EXPECT_EQ(h.robotCanvas.get(), scene().find("GpUiManager/RobotControls"));
    EXPECT_EQ(h.jetCanvas.get(), scene().find("GpUiManager/JetControls"));
}

TEST_F(GpUiManagerTest, HasPickedUpBringsBackTheFirstThreeCommonControls) {
    GpUiManager& h = start_level(1);
    // A rescue level sets no kill target, so it has no enemy counter among them.
    ASSERT_GE(h.commonControls.size(), 2u);
    // The controls must start hidden, or finding them shown after HasPickedUp would prove nothing.
    for (const auto& g : h.commonControls) ASSERT_FALSE(g->active_self());
    h.ManagePickUp();
    for (const auto& g : h.commonControls) EXPECT_FALSE(g->active_self());
    h.HasPickedUp();
    // The bound covers a shorter list: with two controls only indexes 0 and 1 are checked.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, h.commonControls.size()); ++i) {
        EXPECT_TRUE(h.commonControls[i]->active_self()) << i;
    }
}

// The rocket button and its overlay, stepped second by second on the game clock.
class RocketOverlayTest : public GpUiManagerTest {
protected:
    // The level has to be started before the pointers are fetched from its HUD. They are not owned
    // here, so a test of this fixture must not start another level and go on using them.
    void SetUp() override {
        GpUiManagerTest::SetUp();
        start_level(3);
        button_ = hud().rocketLauncherButton.get();
        overlay_ = button_->game_object().child(0);
        fill_ = overlay_->get_component<engine::Image>();
    }
    // Runs until `t` seconds after the first report (reports happen at whole frames).
    void run_until(double t) {
        while (engine::Time::time() - t0_ < t - 1e-4) frame();
    }
    // False reports the launcher as recharging and true as ready. The first report also sets the
    // zero of the clock that run_until measures from, so it has to come before any run_until.
    void report(bool check) {
        if (t0_ < 0) t0_ = engine::Time::time();
        hud().setRocketLauncherButton(check);
    }
    float fill() const { return fill_->fill_amount(); }

    engine::Button* button_ = nullptr;
    engine::GameObject* overlay_ = nullptr;
    engine::Image* fill_ = nullptr;
    // Negative until the first report. Later reports leave it alone, so all times within a test
    // share one scale.
    double t0_ = -1.0;
};

TEST_F(RocketOverlayTest, ShowsTheRechargeAndRestsEmptyWhenReady) {
    // Set beforehand so that its clearing can be observed.
    sound().playRocketSoundOnce = true;
    report(false);
    EXPECT_FALSE(button_->interactable);
    EXPECT_TRUE(overlay_->active_self());
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_TRUE(sound().playRocketSoundOnce) << "cleared only when the button becomes usable";
    run_until(1.9);
    EXPECT_EQ(fill(), 0.0f) << "the first step comes 2 s after the press";
    float last = 0.0f;
    for (int s = 2; s <= 9; ++s) {
        // The extra 0.1 s leaves room for steps landing on whole frames. At 2.1 s the fill is 0.1,
        // and at 9.1 s it is 0.8.
        run_until(s + 0.1);
        EXPECT_NEAR(fill(), 0.1f * static_cast<float>(s - 1), 1e-4) << "at " << s << " s";
        EXPECT_LE(fill() - last, 0.1f + 1e-4);
        last = fill();
    }
    run_until(10.0);
    report(true);
    EXPECT_TRUE(button_->interactable);
    EXPECT_FALSE(sound().playRocketSoundOnce);
    EXPECT_TRUE(overlay_->active_self()) << "stays active, drawing nothing";
    EXPECT_EQ(fill(), 0.0f);
    // Several step intervals pass here, so a run that was still alive would have moved the fill
    // away from 0.
    run_until(14.0);
    EXPECT_EQ(fill(), 0.0f) << "the run ended at its next step";
    EXPECT_EQ(hud().running_sequence_count(), 0u);
}

TEST_F(RocketOverlayTest, ARepeatedReportHidesTheOverlayAndCancelsTheStartUp) {
    report(false);
    run_until(0.5);
    report(false);
    EXPECT_FALSE(overlay_->active_self());
    EXPECT_FALSE(button_->interactable);
    // Well past the 2 s at which the first step would have come. Had the first report's run gone
    // ahead, the fill would be 0.3 by 4.1 s.
    run_until(5.0);
    EXPECT_FALSE(overlay_->active_self());
    EXPECT_EQ(fill(), 0.0f) << "no run was started";
}

TEST_F(RocketOverlayTest, FiringRightAfterTheRechargeStartsAgainFromZeroWithOneRun) {
    report(false);
    run_until(10.0);
    report(true);
    // Only 0.2 s after the ready report, which is less than one step, so the earlier run may not
    // yet have reached the step at which it ends. The new report must not leave both advancing.
    run_until(10.2);
    report(false);
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_TRUE(overlay_->active_self());
    // Frame by frame: each change is one step of 0.1, and steps are a second apart.
    std::vector<double> steps;
    float last = fill();
    while (engine::Time::time() - t0_ < 20.0) {
        frame();
        // Exact comparison works because the fill keeps the same value between steps.
        if (fill() == last) continue;
        EXPECT_NEAR(fill() - last, 0.1f, 1e-4);
        steps.push_back(engine::Time::time() - t0_);
        last = fill();
    }
    // With a first step about 2 s after the report at 10.2 s and one each second after that, the
    // eighth falls at about 19.2 s.
    ASSERT_GE(steps.size(), 8u);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 1.0 - 1e-3) << "two runs advancing at " << steps[i];
    }
    EXPECT_GT(steps.front(), 10.2);
    // The recorded steps must account for the whole fill, so eight steps mean 0.8 and nothing is
    // left over from the earlier run.
    EXPECT_NEAR(fill(), 0.1f * static_cast<float>(steps.size()), 1e-4);
}

TEST_F(RocketOverlayTest, ARechargeThatNeverEndsFillsTheOverlayAndHidesIt) {
    report(false);
    // At a tenth per second from 2 s on, the fill is complete at about 11 s. The overlay is still
    // active shortly after that and is hidden by 14 s.
    run_until(11.5);
    EXPECT_TRUE(overlay_->active_self());
    run_until(14.0);
    EXPECT_EQ(fill(), 1.0f);
    EXPECT_FALSE(overlay_->active_self());
    // Running out of steps does not make the button usable, as no ready report has come.
    EXPECT_FALSE(button_->interactable);
}

}  // namespace
}  // namespace velmaro::hud_test
