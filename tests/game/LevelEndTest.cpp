// The level-end dialogs: hiding the world, first ending wins, unlock and coins, the coin
// reveal and the interstitial, the reason stamp, the revive offer with and without a video,
// and where next, restart and home lead.

#include <limits>

#include "engine/ui/Text.hpp"
#include "game/HudTestKit.hpp"
#include "level/PlayerDead.hpp"

namespace velmaro::hud_test {
namespace {

// Helpers for tests that drive a level to its end and then look at dialogs, saved values, sounds
// and the log. Saved values carry over from one start_level() to the next within a test, which the
// coin totals below count on.
class LevelEndTest : public HudTest {
protected:
    // A level whose timer has run out, with the revive offer on screen.
    GpUiManager& run_out_of_time(int level = 5) {
        GpUiManager& h = start_level(level);
        confirm_objective();
        // The extra 0.1 s makes sure the timer has passed zero. It also means that the revive
        // countdown has already used about that much when the caller takes over.
        run(kLevelSeconds + 0.1f);
        EXPECT_TRUE(active(HudAssembly::Paths::reviveDialogue));
        return h;
    }
    float revive_fill() const { return hud().revive_filler->fill_amount(); }
    // Which screen the router opened after the last reload.
    std::string screen() const {
        // Goes by which root object is active. The gameplay answer includes the level number, so a
        // restart into the wrong level is noticed too.
        if (active("MainMenu")) return "main-menu";
        if (active("LevelSelection")) return "level-selection";
        if (active("GpUiManager")) return "gameplay " + std::to_string(GameConstants::currentLevel);
        return "none";
    }
};

TEST_F(LevelEndTest, ADialogHidesEnemiesAndClosedObjectsUntilActive) {
    GpUiManager& h = start_level(3);
    h.ShowLevelCompleteDialogue();
    EXPECT_FALSE(object("Enemy1").active_self());
    EXPECT_FALSE(object("Enemy2").active_self());
    EXPECT_FALSE(object("Crate").active_self());
    // The tree is neither an enemy nor a closed object, so it shows that the dialog does not
    // simply hide everything.
    EXPECT_TRUE(object("Tree").active_self());
    EXPECT_EQ(h.gos.size(), 2u);
    EXPECT_EQ(h.gos1.size(), 1u);
    // Brings back what the two lists hold: the two enemies in gos and the one crate in gos1.
    h.active();
    EXPECT_TRUE(object("Enemy1").active_self());
    EXPECT_TRUE(object("Crate").active_self());
    EXPECT_EQ(h.gos.size(), 2u) << "the lists are kept";
}

TEST_F(LevelEndTest, CompletionUnlocksOnlyFromTheHighestLevelAndAlwaysPays) {
    struct Case {
        int level, unlocked_before, unlocked_after;
    };
    // A level unlocks the next one only if it equals the saved value: 3 with 3 gives 4, but 3 with
    // 7 and 2 with 3 are replays and change nothing. The value stops at 11, so neither level 11
    // nor level 14 raises it.
    const Case cases[] = {
        {3, 3, 4}, {3, 7, 7}, {0, 0, 1}, {10, 10, 11}, {11, 11, 11}, {14, 11, 11}, {2, 3, 3},
    };
    int coins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        prefs_.set_int("LevelsUnlocked", c.unlocked_before);
        GpUiManager& h = start_level(c.level);
        h.ShowLevelCompleteDialogue();
        // The saved coins are not reset between rows, so each completion adds 50, replays
        // included, and the seven rows end at 350.
        coins += 50;
        EXPECT_EQ(prefs_.get_int("LevelsUnlocked", -1), c.unlocked_after);
        EXPECT_EQ(prefs_.get_int("coins", -1), coins);
        EXPECT_EQ(h.coinText->text, std::to_string(coins));
        // The log counts levels from one, so level 3 is reported as number 4.
        EXPECT_EQ(count_lines("Analytics: CompletedLevelNo" + std::to_string(c.level + 1)), 1);
        EXPECT_TRUE(GameConstants::levelComplete);
        EXPECT_TRUE(active(HudAssembly::Paths::levelCompleteDialogue));
        EXPECT_TRUE(h.isGamePaused);
        // Clears the captured lines so that the next row counts only its own report.
        log_.clear();
    }
}

TEST_F(LevelEndTest, TheRewardStopsAtTheTopOfTheCoinRange) {
    constexpr int kMost = std::numeric_limits<int>::max();
    // Adding 50 to either value would overflow an int. The reward has to be cut at the maximum,
    // both in the saved value and in the text on screen.
    for (const int before : {kMost - 10, kMost}) {
        SCOPED_TRACE(before);
        prefs_.set_int("coins", before);
        GpUiManager& h = start_level(3);
        h.ShowLevelCompleteDialogue();
        EXPECT_EQ(prefs_.get_int("coins", 0), kMost);
        EXPECT_EQ(h.coinText->text, std::to_string(kMost));
    }
}

TEST_F(LevelEndTest, TheFirstEndingWins) {
    // Complete, then a destroyed jet and a second completion: one reward, no failure.
    GpUiManager& h = start_level(4);
    auto& jet = scene().create_object("Jet").add_component<PlayerDead>();
    jet.gpUiManager = h;
    h.ShowLevelCompleteDialogue();
    // Shown again by hand, because the first ending has already hidden it and a second hiding
    // could not be seen otherwise.
    object("Crate").set_active(true);
    // A death without a known killer is passed as null and must be handled like any other.
    jet.OnDead(nullptr);
    h.ShowLevelCompleteDialogue();
    // The fail dialog appears one frame after it is asked for, so checking without this frame
    // would prove nothing.
    frame();
    EXPECT_FALSE(object("Crate").active_self()) << "a later ending still hides the world";
    EXPECT_EQ(prefs_.get_int("coins", 0), 50);
    EXPECT_FALSE(GameConstants::levelFailed);
    EXPECT_FALSE(active(HudAssembly::Paths::levelFailDialogue));
    EXPECT_TRUE(active(HudAssembly::Paths::levelCompleteDialogue));
    EXPECT_EQ(count_lines("CompletedLevelNo5"), 1);
    EXPECT_EQ(count_lines("FailLevelNo"), 0);

    // Failed first: a later completion pays nothing and unlocks nothing.
    GpUiManager& again = start_level(0);
    // Level 0 with nothing unlocked would normally unlock level 1 and pay 50, so the unchanged
    // values below show that the earlier failure blocked both.
    again.ShowLevelFailDialogue();
    again.ShowLevelCompleteDialogue();
    frame();
    EXPECT_TRUE(GameConstants::levelFailed);
    EXPECT_FALSE(GameConstants::levelComplete);
    EXPECT_EQ(prefs_.get_int("coins", 0), 50);
    EXPECT_EQ(prefs_.get_int("LevelsUnlocked", 0), 0);
    EXPECT_FALSE(active(HudAssembly::Paths::levelCompleteDialogue));
}

TEST_F(LevelEndTest, FailureSilencesTheLevelAndReportsStoryLevelsOnly) {
    // 11 is the last story level and 12 the first one beyond it, so the pair tests both sides of
    // the limit for the failure report.
    for (int level : {3, 11, 12, 17}) {
        SCOPED_TRACE(level);
        log_.clear();
        GpUiManager& h = start_level(level);
        confirm_objective();
        // Raised first so that the failure has a warning to clear.
        GameConstants::isShowingWarning = true;
        h.ShowLevelFailDialogue();
        EXPECT_TRUE(GameConstants::levelFailed);
        EXPECT_FALSE(GameConstants::isShowingWarning);
        EXPECT_TRUE(sound().playerDied);
        // Both sound flags go up on a failure as well, so levelCompleted here marks a level that
        // is over, not one that was won.
        EXPECT_TRUE(sound().levelCompleted);
        EXPECT_TRUE(h.isGamePaused);
        EXPECT_EQ(sound().levelFail->play_count(), 1u);
        EXPECT_EQ(count_lines("Analytics: FailLevelNo"), level <= 11 ? 1 : 0);
        EXPECT_FALSE(active(HudAssembly::Paths::levelFailDialogue)) << "revealed one frame later";
        frame();
        EXPECT_TRUE(active(HudAssembly::Paths::levelFailDialogue));
        EXPECT_NE(AdsUtility::BigbannerView, nullptr);
    }
}

TEST_F(LevelEndTest, CoinsAppearAfterTwoSecondsAndTheInterstitialAfterTwoAndAHalf) {
    GpUiManager& h = start_level(3);
    h.ShowLevelCompleteDialogue();
    // The checks fall at 1.95, 2.05, 2.35 and 2.5 s after the dialog opened. They pin the coin
    // field to 2 s, its sound to shortly afterwards and the interstitial to the last interval.
    run(1.95f);
    EXPECT_FALSE(h.coinField->active_self());
    run(0.1f);
    EXPECT_TRUE(h.coinField->active_self());
    EXPECT_EQ(sound().coinSound->play_count(), 0u);
    run(0.3f);
    EXPECT_EQ(sound().coinSound->play_count(), 1u);
    EXPECT_EQ(interstitial_requests(), 0);
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
    run(0.15f);
    EXPECT_EQ(interstitial_requests(), 1);
    // The interstitial also slows the game clock, so whatever the dialogs still do in game time
    // takes longer from here on.
    EXPECT_EQ(engine::Time::time_scale(), GpUiManager::kDialogTimeScale);
}

TEST_F(LevelEndTest, TheReasonStampShowsWhyAndFreezesTheWorld) {
    struct Case {
        int reason;
        const char* panel;
    };
    for (const Case c : {Case{0, "ReasonTimeUp"}, Case{1, "ReasonDestroyed"}}) {
        SCOPED_TRACE(c.panel);
        GpUiManager& h = start_level(7);
        confirm_objective();
        // Must be set before the dialog opens, because it selects the panel: 0 for time up, 1 for
        // destroyed.
        GameConstants::reasonOfFailure = c.reason;
        h.ShowLevelFailDialogue();
        const std::string panel =
            std::string(HudAssembly::Paths::levelFailDialogue) + "/" + c.panel;
        run(1.95f);
        EXPECT_FALSE(active(panel));
        run(0.1f);
        EXPECT_TRUE(active(panel));
        EXPECT_EQ(h.reasonsOfLevelFail.size(), 2u);
        // With two reasons, 1 minus the current one is the index of the other panel, which has to
        // stay hidden.
        EXPECT_FALSE(h.reasonsOfLevelFail[static_cast<std::size_t>(1 - c.reason)]->active_self());
        // At 2.5 s the interstitial slows the world to 0.05, so the last 0.1 s of the stamp take 2
        // s.
        run(0.5f);
        EXPECT_EQ(sound().stampSound->play_count(), 1u);
        EXPECT_EQ(engine::Time::time_scale(), GpUiManager::kDialogTimeScale);
        // At a scale of 0.05 these 2.5 s advance the game by only 0.125 s, just enough for the
        // rest of the stamp, which then stops the world.
        run(2.5f);
        EXPECT_EQ(engine::Time::time_scale(), GpUiManager::kPausedTimeScale);
        // The time scale is global and would leave the next pass running at the paused speed.
        engine::Time::set_time_scale(1.0f);
    }
}

TEST_F(LevelEndTest, TheReviveCountdownFillsInFiveSecondsOfGameTime) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        GpUiManager& h = run_out_of_time();
        engine::Time::set_time_scale(scale);
        // Dividing by the scale keeps the game time equal in both passes: 4.8 s at full speed, 9.6
        // s at half speed.
        run(4.8f / scale);
        // The 4.8 s plus the 0.1 s already spent in run_out_of_time() make 4.9 of 5 s, a fill of
        // 0.98.
        EXPECT_NEAR(revive_fill(), 0.98f, 0.01f);
        EXPECT_FALSE(GameConstants::levelFailed);
        run(0.3f / scale);
        EXPECT_TRUE(GameConstants::levelFailed);
        EXPECT_EQ(GameConstants::reasonOfFailure, 0);
        EXPECT_EQ(revive_fill(), 0.0f);
        // The default of -1 tells a stored 0 from a value that was never written.
        EXPECT_EQ(prefs_.get_int("revive", -1), 0);
        EXPECT_TRUE(h.isGamePaused);
        frame();
        EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
        EXPECT_TRUE(active(HudAssembly::Paths::levelFailDialogue));
        engine::Time::set_time_scale(1.0f);
    }
}

TEST_F(LevelEndTest, AWatchedVideoGivesHalfTheTimeBackAndPlayGoesOn) {
    GpUiManager& h = run_out_of_time();
    run(2.0f);
    // The button behaves differently without a loaded video, so this has to come before the press.
    ads_->set_rewarded_ready(true);
    press("LevelEndHandler.WatchVideoClicked");
    // The saved value is 1 while a revive is pending and goes back to 0 once the reward has been
    // handled.
    EXPECT_EQ(prefs_.get_int("revive", 0), 1);
    EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
    EXPECT_EQ(count_lines("Analytics: Rewarded_Ad_Click"), 1);
    const float held = revive_fill();
    // About 2.1 of the 5 s are used up, so 8 s more would fail the level if the countdown were
    // still running.
    run(8.0f);
    EXPECT_EQ(revive_fill(), held) << "the countdown stops while the video plays";
    EXPECT_FALSE(GameConstants::levelFailed);
    EXPECT_TRUE(h.isGamePaused);

    // Ends the video and delivers the reward. Nothing below makes sense if that did not happen,
    // hence the assertion.
    ASSERT_TRUE(ads_->finish());
    frame();
    EXPECT_EQ(prefs_.get_int("revive", -1), 0);
    EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
    EXPECT_FALSE(active(HudAssembly::Paths::levelFailDialogue));
    EXPECT_EQ(revive_fill(), 0.0f);
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
    EXPECT_FALSE(h.isGamePaused) << "the revive offer's scene data resumes the level";
    EXPECT_NEAR(h.timerFiller->fill_amount(), 0.5f, 0.001f);
    run(10.0f);
    // The timer goes on from the half it was given and drains at the normal rate, so ten seconds
    // cost 10 / kLevelSeconds of the bar.
    EXPECT_NEAR(h.timerFiller->fill_amount(), 0.5f - 10.0f / kLevelSeconds, 1e-3);

    // No limit on revives: running out again brings a new offer.
    run(kLevelSeconds / 2.0f - 10.0f + 1.0f);
    // The time run is the rest of the half plus one second. That second lies within the new
    // five-second countdown, so the offer is open and the level has not failed yet.
    EXPECT_TRUE(active(HudAssembly::Paths::reviveDialogue));
    EXPECT_FALSE(GameConstants::levelFailed);
}

TEST_F(LevelEndTest, WithoutAVideoTheLevelWaitsAtZero) {
    GpUiManager& h = run_out_of_time();
    ads_->set_rewarded_ready(false);
    press("LevelEndHandler.WatchVideoClicked");
    // Twice the length of the countdown, which shows that it stays stopped after the press even
    // though no video plays.
    run(10.0f);
    EXPECT_EQ(prefs_.get_int("revive", 0), 1);
    EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
    EXPECT_FALSE(GameConstants::levelFailed);
    EXPECT_TRUE(h.isGamePaused);
    EXPECT_EQ(h.timerFiller->fill_amount(), 0.0f);
    // The pause dialog still leads out of the level.
    h.ShowPauseDialogue();
    press("PauseHandler.HomeClicked");
    // The button only sets the flags. The scene reload that acts on them takes place in this
    // frame.
    frame();
    EXPECT_EQ(screen(), "main-menu");
}

TEST_F(LevelEndTest, DecliningTheOfferFailsTheLevelAtOnce) {
    run_out_of_time();
    // The decline button calls the fail dialog directly, so the countdown does not have to run out
    // first.
    press("GpUiManager.ShowLevelFailDialogue");
    frame();
    EXPECT_TRUE(GameConstants::levelFailed);
    EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
    EXPECT_TRUE(active(HudAssembly::Paths::levelFailDialogue));
}

TEST_F(LevelEndTest, AnEndingDuringTheCountdownTakesTheOfferAway) {
    GpUiManager& h = run_out_of_time();
    h.ShowLevelCompleteDialogue();
    // Checked without running a frame, since the ending itself must close the offer.
    EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
    run(6.0f);
    EXPECT_FALSE(GameConstants::levelFailed);
    EXPECT_TRUE(active(HudAssembly::Paths::levelCompleteDialogue));

    GpUiManager& again = run_out_of_time();
    // Health at zero is an ending of its own. It replaces the time-up reason with 1, the one for a
    // destroyed jet.
    again.UpdateHealthBar(0.0f);
    EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
}

// The video was asked for, then the level ended while it played: the reward changes nothing,
// and the end dialog's buttons still lead out.
TEST_F(LevelEndTest, ARewardAfterTheLevelEndedLeavesTheEndDialog) {
    // Each row holds one way of ending the level as a plain function pointer, which works because
    // the lambdas capture nothing, and the dialog that must survive the late reward.
    struct Case {
        const char* name;
        void (*end)(GpUiManager&);
        const char* dialog;
    };
    const Case cases[] = {
        {"completed", [](GpUiManager& h) { h.ShowLevelCompleteDialogue(); },
         HudAssembly::Paths::levelCompleteDialogue},
        {"jet destroyed",
         [](GpUiManager& h) {
             GameConstants::reasonOfFailure = 1;
             h.ShowLevelFailDialogue();
         },
         HudAssembly::Paths::levelFailDialogue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        GpUiManager& h = run_out_of_time();
        ads_->set_rewarded_ready(true);
        press("LevelEndHandler.WatchVideoClicked");
        // The level ends while the video is still open, so its reward arrives at a HUD that
        // already shows an end dialog.
        c.end(h);
        run(0.5f);
        ASSERT_TRUE(active(c.dialog));
        ASSERT_TRUE(ads_->finish());
        run(0.5f);
        EXPECT_TRUE(active(c.dialog));
        EXPECT_TRUE(h.isGamePaused);
        // A granted revive would set the timer bar to one half, so any other value shows that no
        // time was given back.
        EXPECT_NE(h.timerFiller->fill_amount(), 0.5f);
        EXPECT_EQ(count_lines("the revive reward came after the level ended; ignored"), 1);
        press("LevelEndHandler.RestartClicked");
        frame();
        // 5 is the default level of run_out_of_time(), so the restart leads back into the same
        // level.
        EXPECT_EQ(screen(), "gameplay 5");
    }
}

TEST_F(LevelEndTest, TheEndOfALevelStopsTheMinigunsLoopAndOnlyThat) {
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completed" : "failed");
        GpUiManager& h = start_level(3);
        confirm_objective();
        sound().SetMiniGunFiredSound(true);
        // The engine loop runs alongside as a control. A level end that stopped every sound would
        // fail the last check.
        sound().SetCarEngineSound(true);
        ASSERT_TRUE(sound().miniGunFireSound->is_playing());
        complete ? h.ShowLevelCompleteDialogue() : h.ShowLevelFailDialogue();
        EXPECT_FALSE(sound().miniGunFireSound->is_playing());
        // Asks for the loop again after the end, as a trigger that is still held down would do.
        sound().SetMiniGunFiredSound(true);
        EXPECT_FALSE(sound().miniGunFireSound->is_playing()) << "a held trigger behind the dialog";
        EXPECT_TRUE(sound().carEngine->is_playing()) << "the other effects keep their own rule";
        sound().SetCarEngineSound(false);
    }
}

TEST_F(LevelEndTest, ButtonsSetTheRoutersFlagsAndRestoreTheClock) {
    struct Case {
        const char* button;
        int level;
        bool watch_video_level;
        const char* screen;
        int level_after;
    };
    // Next moves on by one, from 3 to 4, but stays at 11, the last story level. After a level
    // opened by a video it leads to the main menu instead of the level selection. Restart and home
    // keep the current level.
    const Case cases[] = {
        {"LevelEndHandler.NextClicked", 3, false, "level-selection", 4},
        {"LevelEndHandler.NextClicked", 11, false, "level-selection", 11},
        {"LevelEndHandler.NextClicked", 5, true, "main-menu", 6},
        {"LevelEndHandler.RestartClicked", 3, false, "gameplay 3", 3},
        {"LevelEndHandler.RestartClicked", 14, false, "gameplay 14", 14},
        {"LevelEndHandler.HomeClicked", 3, false, "main-menu", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in level " + std::to_string(c.level));
        GameConstants::isWatchVideoLevel = c.watch_video_level;
        GpUiManager& h = start_level(c.level);
        h.ShowLevelCompleteDialogue();
        // Long enough for the interstitial at 2.5 s to have slowed the clock, so the buttons
        // really have something to restore.
        run(3.0f);
        ASSERT_EQ(engine::Time::time_scale(), GpUiManager::kDialogTimeScale);
        press(c.button);
        // Restored by the press itself, before the reload, so the new scene does not start at the
        // dialog's slow speed.
        EXPECT_EQ(engine::Time::time_scale(), 1.0f);
        EXPECT_TRUE(active(HudAssembly::Paths::dummyLoading));
        EXPECT_FALSE(sound().gp->is_playing());
        if (std::string(c.button) == "LevelEndHandler.NextClicked") {
            EXPECT_FALSE(GameConstants::isWatchVideoLevel);
        }
        frame();  // the reload
        EXPECT_EQ(screen(), c.screen);
        EXPECT_EQ(GameConstants::currentLevel, c.level_after);
        // The router has to use up these flags during the reload. One left set would steer the
        // next reload to the wrong screen.
        EXPECT_FALSE(GameConstants::TakeToSs);
        EXPECT_FALSE(GameConstants::takeToMm);
        EXPECT_FALSE(GameConstants::PlayLevel);
    }
}

TEST_F(LevelEndTest, LeavingJustBeforeADialogStepStartsTheNextLevelAtFullSpeed) {
    struct Case {
        const char* button;
        bool fail;
        float seconds;  // after the dialog opened: just before the interstitial or the stamp's end
    };
    // At 2.49 s the interstitial is 0.01 s away, so a dialog sequence that outlived the button
    // press would fire it almost at once, in the middle of the next level.
    const Case cases[] = {
        {"LevelEndHandler.RestartClicked", false, 2.49f},
        {"LevelEndHandler.NextClicked", false, 2.49f},
        {"LevelEndHandler.HomeClicked", true, 2.49f},
        {"LevelEndHandler.RestartClicked", true, 4.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " at " << c.seconds);
        GpUiManager& h = start_level(3);
        confirm_objective();
        if (c.fail) {
            h.ShowLevelFailDialogue();
        } else {
            h.ShowLevelCompleteDialogue();
        }
        run(c.seconds);
        // Counted before the press, because in the late row the interstitial has already been
        // requested once.
        const int ads_before = interstitial_requests();
        press(c.button);
        // One second at full speed covers the step that was due, so a leftover sequence would have
        // changed the clock or the count by now.
        run(1.0f);
        EXPECT_EQ(engine::Time::time_scale(), 1.0f);
        EXPECT_EQ(interstitial_requests(), ads_before);
    }
}

TEST_F(LevelEndTest, NextShowsTheClosedObjectsAgain) {
    GpUiManager& h = start_level(3);
    h.ShowLevelCompleteDialogue();
    // The reference is used only before the next frame, while the old scene still exists. The
    // reload would replace the object behind it.
    engine::GameObject& crate = object("Crate");
    press("LevelEndHandler.NextClicked");
    EXPECT_TRUE(crate.active_self());
    EXPECT_FALSE(object("Enemy1").active_self()) << "only the closed objects";
}

TEST_F(LevelEndTest, TheLargeBannerGoesWithTheHud) {
    GpUiManager& h = start_level(3);
    h.ShowLevelCompleteDialogue();
    // Makes sure that the banner exists, since its absence after the reload would otherwise mean
    // nothing.
    ASSERT_NE(AdsUtility::BigbannerView, nullptr);
    press("LevelEndHandler.RestartClicked");
    frame();
    // BigbannerView is static and outlives the scene, so it has to be cleared when the HUD goes
    // and must not keep pointing at the old banner.
    EXPECT_EQ(AdsUtility::BigbannerView, nullptr);
}

TEST_F(LevelEndTest, ShowLoadingStopsTheMusicAndCoversTheScreen) {
    GpUiManager& h = start_level(2);
    // Music is switched on first so that there is something for the loading screen to stop.
    sound().SetGp(true);
    h.ShowLoading();
    EXPECT_FALSE(sound().gp->is_playing());
    EXPECT_TRUE(active(HudAssembly::Paths::dummyLoading));
}

TEST_F(LevelEndTest, ADestroyedJetFailsTheLevel) {
    GpUiManager& h = start_level(9);
    confirm_objective();
    auto& jet = scene().create_object("Jet").add_component<PlayerDead>();
    jet.gpUiManager = h;
    // The test supplies the reason itself, as OnDead() is called here directly and not through the
    // damage that leads up to it.
    GameConstants::reasonOfFailure = 1;
    engine::GameObject& killer = scene().create_object("Raider");
    // Here the killer is a real object, unlike the null in the first-ending test. Both have to
    // reach the HUD through gpUiManager.
    jet.OnDead(&killer);
    frame();
    EXPECT_TRUE(GameConstants::levelFailed);
    EXPECT_TRUE(active(HudAssembly::Paths::levelFailDialogue));
    // Level 9 is a story level, so the failure is reported, counted from one as number 10.
    EXPECT_EQ(count_lines("Analytics: FailLevelNo10"), 1);
}

}  // namespace
}  // namespace velmaro::hud_test
