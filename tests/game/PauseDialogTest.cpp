// The objective dialog with its one-time tutorials, and the pause dialog: the frozen world,
// resume, restart and home, and the pause's interstitial.

#include "engine/core/Input.hpp"
#include "game/HudTestKit.hpp"

namespace velmaro::hud_test {
namespace {

// Plays levels through the HUD and checks who owns the clock, the controls and the world as
// dialogs open and close. A level starts behind its objective dialog; confirming that, as play()
// does, sets it running, and only then can it be paused. Pausing slows the time scale, hides world
// objects and stops the level timer, and resuming puts them back. Tests press the real controls by
// handler name, step frames and read the HUD, sounds, stored preferences and logged lines. Scene
// changes take effect on the frame after a click, so tests step once before asking screen() where
// they are.
class PauseDialogTest : public HudTest {
protected:
    std::string screen() const {
        // The main menu is looked for first; the level number is reported only when the gameplay
        // HUD is active, so a restart into the wrong level gives a different string.
        if (active("MainMenu")) return "main-menu";
        if (active("GpUiManager")) return "gameplay " + std::to_string(GameConstants::currentLevel);
        return "none";
    }
    // The level running: objective confirmed.
    GpUiManager& play(int level) {
        GpUiManager& h = start_level(level);
        confirm_objective();
        return h;
    }
};

TEST_F(PauseDialogTest, ConfirmingTheObjectiveHandsPlayBack) {
    GpUiManager& h = start_level(2);
    std::vector<engine::GameObject*> closed;
    auto sub = ObjectiveDialogueHandler::ShowControls.subscribe(
        [&](engine::GameObject& dialog) { closed.push_back(&dialog); });
    h.ShowObjectiveDialogue("Reach the injured person.");
    EXPECT_TRUE(active(HudAssembly::Paths::objectiveDialogue));
    EXPECT_EQ(objective().objectiveText, "Reach the injured person.");
    EXPECT_EQ(objective().objectiveTextField->text, "Reach the injured person.");
    frame();
    // The controls must be hidden beforehand, or finding them active after the click would prove
    // nothing.
    for (const auto& g : objective().commoncontrols) ASSERT_FALSE(g->active_self());
    // A slowed clock is set on purpose, so that the return to 1 can be seen to come from the
    // confirmation.
    engine::Time::set_time_scale(0.05f);
    EXPECT_TRUE(click("ObjectiveDialogueHandler.OkButtonClicked"));
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
    // Exactly one notification is sent, and it carries the dialog's own object.
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], &objective().game_object());
    EXPECT_FALSE(active(HudAssembly::Paths::objectiveDialogue));
    EXPECT_FALSE(h.isGamePaused);
    EXPECT_TRUE(sound().gp->is_playing());
    for (const auto& g : objective().commoncontrols) EXPECT_TRUE(g->active_self());
    EXPECT_TRUE(click("GpUiManager.ShowPauseDialogue")) << "the pause control comes with them";
}

TEST_F(PauseDialogTest, TheDialogBoxSoundsOnItsFirstShowingOnly) {
    GpUiManager& h = start_level(3);
    h.ShowObjectiveDialogue("First");
    frame();
    EXPECT_EQ(sound().dialogueBox->play_count(), 1u);
    press("ObjectiveDialogueHandler.OkButtonClicked");
    h.ShowObjectiveDialogue("Second");
    frame();
    // The count stays at 1 although the second showing did replace the text.
    EXPECT_EQ(sound().dialogueBox->play_count(), 1u);
    EXPECT_EQ(objective().objectiveText, "Second");
}

TEST_F(PauseDialogTest, EachTutorialShowsOncePerInstallation) {
    // Zero in a before column means the key is absent. Level 0 goes with okTutorial and level 1
    // with okTutorial1; levels 2 and 12 show no overlay and store nothing.
    struct Case {
        int level;
        int ok_before, ok1_before;
        const char* overlay;  // shown, or null
        int ok_after, ok1_after;
    };
    const Case cases[] = {
        {0, 0, 0, "Tutorial", 1, 0}, {0, 1, 0, nullptr, 1, 0}, {1, 0, 0, "Tutorial1", 0, 1},
        {1, 0, 1, nullptr, 0, 1},    {2, 0, 0, nullptr, 0, 0}, {12, 0, 0, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The preferences outlive each pass of the loop, so both keys are removed before the
        // case's own are stored.
        for (const char* key : {"okTutorial", "okTutorial1"}) prefs_.delete_key(key);
        if (c.ok_before) prefs_.set_int("okTutorial", c.ok_before);
        if (c.ok1_before) prefs_.set_int("okTutorial1", c.ok1_before);
        play(c.level);
        for (const char* name : {"Tutorial", "Tutorial1"}) {
            // The null test comes first because a std::string must not be built from a null
            // overlay; with no overlay, both names are expected to be inactive.
            EXPECT_EQ(active(std::string("GpUiManager/") + name),
                      c.overlay && std::string(name) == c.overlay)
                << name;
        }
        EXPECT_EQ(prefs_.get_int("okTutorial", 0), c.ok_after);
        EXPECT_EQ(prefs_.get_int("okTutorial1", 0), c.ok1_after);
        // Reading with a default of 0 cannot tell a missing key from a stored 0, so absence is
        // checked separately.
        if (!c.ok_after && !c.ok1_after) {
            EXPECT_FALSE(prefs_.has_key("okTutorial"));
            EXPECT_FALSE(prefs_.has_key("okTutorial1"));
        }
    }
}

TEST_F(PauseDialogTest, TheTimerWaitsWhileATutorialIsOpen) {
    GpUiManager& h = play(0);
    ASSERT_TRUE(active("GpUiManager/Tutorial"));
    EXPECT_TRUE(h.isGamePaused);
    run(5.0f);
    // Were the timer running, these 5 s would have taken about 0.083 off the bar at the rate
    // checked below.
    EXPECT_EQ(h.timerFiller->fill_amount(), 1.0f);
    EXPECT_TRUE(click("TutorialOverlay.Close"));
    EXPECT_FALSE(active("GpUiManager/Tutorial"));
    EXPECT_FALSE(h.isGamePaused);
    run(6.0f);
    // Six seconds take a tenth of the bar, a rate of one full bar a minute, counted from the
    // closing of the overlay.
    EXPECT_NEAR(h.timerFiller->fill_amount(), 0.9f, 1e-3);
}

TEST_F(PauseDialogTest, PausingFreezesTheWorldAndSilencesTheWarning) {
    GpUiManager& h = play(3);
    engine::GameObject& map = object("GamePlayManager/Map");
    // The map, the warning flag and the beep are all switched on first, so that the pause has
    // something to hide and silence.
    map.set_active(true);
    GameConstants::isShowingWarning = true;
    sound().PlayWarningBeepSound(true);
    EXPECT_TRUE(click("GpUiManager.ShowPauseDialogue"));
    EXPECT_EQ(engine::Time::time_scale(), GpUiManager::kPausedTimeScale);
    EXPECT_TRUE(h.isGamePaused);
    EXPECT_TRUE(active(HudAssembly::Paths::pauseDialogue));
    EXPECT_FALSE(map.active_self());
    EXPECT_FALSE(GameConstants::isShowingWarning);
    EXPECT_FALSE(sound().warningBeep->is_playing());
    EXPECT_FALSE(object("Enemy1").active_self());
    EXPECT_FALSE(object("Crate").active_self());
    EXPECT_EQ(count_lines("Analytics: User_On_Pause_Screen"), 1);
    const float timer = h.timerFiller->fill_amount();
    run(30.0f);
    EXPECT_EQ(h.timerFiller->fill_amount(), timer);

    // A second pause while open changes nothing and loses nothing.
    h.ShowPauseDialogue();
    // Still one line in the log: the repeated call is not counted as another pause.
    EXPECT_EQ(count_lines("User_On_Pause_Screen"), 1);
    EXPECT_TRUE(click("PauseHandler.ResumeClicked"));
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
    EXPECT_FALSE(active(HudAssembly::Paths::pauseDialogue));
    EXPECT_FALSE(h.isGamePaused);
    // The map was open before the pause, so it comes back. This also covers the repeated call
    // above, which found the map already hidden and must not make that the state to restore.
    EXPECT_TRUE(map.active_self());
    EXPECT_TRUE(object("Enemy1").active_self());
    EXPECT_TRUE(object("Enemy2").active_self());
    EXPECT_TRUE(object("Crate").active_self());
    EXPECT_TRUE(sound().gp->is_playing());
    run(6.0f);
    // The timer goes on from where it stopped, losing 0.1 for the 6 s after resuming and nothing
    // for the 30 s spent paused.
    EXPECT_NEAR(h.timerFiller->fill_amount(), timer - 0.1f, 1e-3);
}

TEST_F(PauseDialogTest, EveryButtonRestoresTheClockAndLeadsWhereTheRouterSays) {
    struct Case {
        const char* button;
        const char* screen;
    };
    // Both buttons start from a running level 6, set up anew by play() in each pass because the
    // pass before ended on another screen.
    for (const Case c : {Case{"PauseHandler.RestartClicked", "gameplay 6"},
                         Case{"PauseHandler.HomeClicked", "main-menu"}}) {
        SCOPED_TRACE(c.button);
        play(6);
        EXPECT_TRUE(click("GpUiManager.ShowPauseDialogue"));
        EXPECT_TRUE(click(c.button));
        EXPECT_EQ(engine::Time::time_scale(), 1.0f);
        // Checked before any frame is stepped: the click itself must restore the clock and the
        // objects and put up the loading screen.
        EXPECT_TRUE(object("Enemy1").active_self()) << "the world is back before the reload";
        EXPECT_TRUE(active(HudAssembly::Paths::dummyLoading));
        // The change of screen happens on this frame, not inside the click.
        frame();
        EXPECT_EQ(screen(), c.screen);
        EXPECT_FALSE(GameConstants::PlayLevel);
    }
}

TEST_F(PauseDialogTest, TheInterstitialComesOnlyWhileTheDialogStaysOpen) {
    play(3);
    // Resumed at once: no interstitial, and play never drops into slow motion.
    click("GpUiManager.ShowPauseDialogue");
    run(1.0f);
    click("PauseHandler.ResumeClicked");
    // Long enough for a request left over from the closed dialog to fire, so a count of 0 means
    // that resuming cancelled it.
    run(10.0f);
    EXPECT_EQ(interstitial_requests(), 0);
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);

    // Left open: one interstitial 2.5 s of real time later; the pause stays frozen.
    click("GpUiManager.ShowPauseDialogue");
    // 2.4 s and then 0.2 s more bracket the 2.5 s delay: no request at 2.4, one at 2.6. The delay
    // runs in real time, since the game clock is all but stopped by the pause.
    run(2.4f);
    EXPECT_EQ(interstitial_requests(), 0);
    run(0.2f);
    EXPECT_EQ(interstitial_requests(), 1);
    EXPECT_EQ(engine::Time::time_scale(), GpUiManager::kPausedTimeScale);
    run(10.0f);
    // The request is made once for an open dialog and does not repeat.
    EXPECT_EQ(interstitial_requests(), 1);
    EXPECT_TRUE(click("PauseHandler.ResumeClicked"));
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
}

TEST_F(PauseDialogTest, TheBackKeyPausesAndResumes) {
    GpUiManager& h = start_level(3);
    // A tap holds the key for two frames and then steps one more with it released, so the next tap
    // counts as a new press.
    const auto tap = [&] {
        engine::Input::set_key(engine::Key::Escape, true);
        frame();
        frame();  // held: one press, one action
        engine::Input::set_key(engine::Key::Escape, false);
        frame();
    };
    tap();
    EXPECT_FALSE(active(HudAssembly::Paths::pauseDialogue)) << "no pause before the level runs";
    confirm_objective();
    tap();
    EXPECT_TRUE(active(HudAssembly::Paths::pauseDialogue));
    EXPECT_TRUE(h.isGamePaused);
    tap();
    EXPECT_FALSE(active(HudAssembly::Paths::pauseDialogue));
    EXPECT_FALSE(h.isGamePaused);
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
    engine::Input::reset();
}

// The page going out of sight pauses a running level and never resumes one.
TEST_F(PauseDialogTest, APauseFromOutsideTheGameOnlyPausesARunningLevel) {
    GpUiManager& h = start_level(3);
    h.pause_if_playing();
    frame();
    EXPECT_FALSE(active(HudAssembly::Paths::pauseDialogue)) << "no pause before the level runs";
    confirm_objective();
    // The second call meets an already paused level and must leave it paused, unlike the back key,
    // which would resume it.
    for (int times = 0; times < 2; ++times) {
        h.pause_if_playing();
        frame();
        EXPECT_TRUE(active(HudAssembly::Paths::pauseDialogue)) << times;
        EXPECT_TRUE(h.isGamePaused) << times;
    }
}

TEST_F(PauseDialogTest, AnObjectiveClosedAfterTheLevelEndedDoesNotRestartIt) {
    GpUiManager& h = play(3);
    // The dialog is opened over a running level and is still up when the level completes, so its
    // button is pressed after the end. It may close the dialog but must not lift the pause or
    // start the sound as a normal confirmation does.
    h.ShowObjectiveDialogue("Shown again by a mission");
    h.ShowLevelCompleteDialogue();
    press("ObjectiveDialogueHandler.OkButtonClicked");
    EXPECT_FALSE(active(HudAssembly::Paths::objectiveDialogue));
    EXPECT_TRUE(h.isGamePaused);
    EXPECT_FALSE(sound().gp->is_playing());
}

TEST_F(PauseDialogTest, NoPauseOverAFinishedLevel) {
    GpUiManager& h = play(3);
    h.ShowLevelCompleteDialogue();
    h.ShowPauseDialogue();
    EXPECT_FALSE(active(HudAssembly::Paths::pauseDialogue));
    // This pause comes from the level's end. The absent dialog and the empty log count show that
    // the pause request itself was turned away.
    EXPECT_TRUE(h.isGamePaused);
    EXPECT_EQ(count_lines("User_On_Pause_Screen"), 0);
}

}  // namespace
}  // namespace velmaro::hud_test
