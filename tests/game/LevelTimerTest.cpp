// The HUD's running/paused state and what it gates: the level timer, the flight energy,
// the health bar with its glow and warnings, and the robot's death.

#include <map>

#include "game/HudTestKit.hpp"

namespace velmaro::hud_test {
namespace {

// Both bars run from 1 (full) to 0 (empty). The helpers read them from the current HUD on each
// call, so they stay right after another start_level.
class LevelTimerTest : public HudTest {
protected:
    float timer() const { return hud().timerFiller->fill_amount(); }
    float energy() const { return hud().staminaFiller->fill_amount(); }
};

TEST_F(LevelTimerTest, EnablingTheHudStartsTheLevelAfresh) {
    // Leaves the marks of a finished level behind, to show that starting a level clears them.
    GameConstants::levelComplete = true;
    GameConstants::levelFailed = true;
    prefs_.set_int("revive", 1);
    GpUiManager& h = start_level(6);
    EXPECT_EQ(h.levelNumber, 6);
    EXPECT_FALSE(GameConstants::levelComplete);
    EXPECT_FALSE(GameConstants::levelFailed);
    EXPECT_EQ(prefs_.get_int("revive", -1), 0);
    // The reported number is the index plus one: level 6 gives 7, and 14 gives 15.
    EXPECT_EQ(count_lines("Analytics: StartedLevelNo7"), 1);
    EXPECT_TRUE(h.isGamePaused) << "paused from creation";
    start_level(14);
    EXPECT_EQ(count_lines("Analytics: StartedLevelNo15"), 1) << "contract levels report it too";
}

TEST_F(LevelTimerTest, TimerAndEnergyWaitForTheConfirmedObjective) {
    GpUiManager& h = start_level(3);
    // Half full, so that a refill before the confirmation would show; a full bar would hide it.
    h.staminaFiller->set_fill_amount(0.5f);
    run(10.0f);
    hud().ShowObjectiveDialogue("Defeat them all");
    run(5.0f);
    EXPECT_EQ(timer(), 1.0f) << "showing the objective does not start the timer";
    EXPECT_EQ(energy(), 0.5f);
    EXPECT_TRUE(h.isGamePaused);
    press("ObjectiveDialogueHandler.OkButtonClicked");
    EXPECT_FALSE(h.isGamePaused);
    EXPECT_FALSE(active(HudAssembly::Paths::objectiveDialogue));
    run(6.0f);
    // Only the six seconds since the confirmation count; the fifteen before it left the bar at
    // exactly 1.
    EXPECT_NEAR(timer(), 1.0f - 6.0f / kLevelSeconds, 1e-3);
    EXPECT_GT(energy(), 0.5f);
    // A mission reopening the objective later does not stop the clock.
    hud().ShowObjectiveDialogue("Again");
    run(6.0f);
    EXPECT_NEAR(timer(), 1.0f - 12.0f / kLevelSeconds, 1e-3);
}

// Each case runs ten seconds of frames, and only the time scale may change the result. At scale
// 0.5 five game seconds pass, so the energy reaches 0.05 * 5 = 0.25. At scale 1 it ends at 0.5 for
// every frame rate.
TEST_F(LevelTimerTest, RatesFollowGameTimeNotFrames) {
    struct Case {
        float fps;
        float scale;
        float timer_after_10s;
    };
    const Case cases[] = {
        {60.0f, 1.0f, 1.0f - 10.0f / kLevelSeconds},  {30.0f, 1.0f, 1.0f - 10.0f / kLevelSeconds},
        {144.0f, 1.0f, 1.0f - 10.0f / kLevelSeconds}, {60.0f, 0.5f, 1.0f - 5.0f / kLevelSeconds},
        {60.0f, 0.05f, 1.0f - 0.5f / kLevelSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps at scale " << c.scale);
        GpUiManager& h = start_level(3);
        h.SetGamePaused(false);
        h.staminaFiller->set_fill_amount(0.0f);
        h.staminaIncreaseAmount = 0.05f;
        engine::Time::set_time_scale(c.scale);
        run(10.0f, c.fps);
        EXPECT_NEAR(timer(), c.timer_after_10s, 1e-3);
        EXPECT_NEAR(energy(), 0.05f * 10.0f * c.scale, 2e-3);
        // The scale is global, so it is put back before the next case starts its level.
        engine::Time::set_time_scale(1.0f);
    }
}

TEST_F(LevelTimerTest, ContractLevelsRunNoTimerAndOfferNoRevive) {
    GpUiManager& h = start_level(13);
    h.timeDecreaseAmount = 1.0f;  // even a timer rate set by mistake does nothing
    h.SetGamePaused(false);
    run(30.0f);
    EXPECT_EQ(timer(), 1.0f);
    // On a timed level the revive dialogue opens when the timer runs out, so it has to stay closed
    // here.
    EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
    EXPECT_FALSE(h.isGamePaused);
    EXPECT_FALSE(active("GpUiManager/StatusBars/TimerRow")) << "no timer bar to show";
}

TEST_F(LevelTimerTest, EnergyNearlyFullSnapsToFull) {
    GpUiManager& h = start_level(2);
    h.SetGamePaused(false);
    // Without a refill, the snap is the only thing that can raise the bar: 0.99 jumps to exactly
    // 1, while 0.98 stays.
    h.staminaIncreaseAmount = 0.0f;
    struct Case {
        float before, after;
    };
    for (const Case c : {Case{0.99f, 1.0f}, Case{0.995f, 1.0f}, Case{0.98f, 0.98f}}) {
        h.staminaFiller->set_fill_amount(c.before);
        frame();
        EXPECT_EQ(energy(), c.after) << c.before;
    }
}

// Flying drains 0.1 a second, so 9.5 s leave 0.05 and the bar is empty at 10 s. The signal comes
// once and flying ends by itself. The remaining 0.5 s and the next 2 s refill at 0.25 a second,
// giving 0.625.
TEST_F(LevelTimerTest, EmptyEnergyEndsTheFlightOnceAndThenRefills) {
    GpUiManager& h = start_level(2);
    h.SetGamePaused(false);
    int stops = 0;
    auto sub = GpUiManager::StopRobotFlying.subscribe([&] { ++stops; });
    h.SetFlying(true);
    run(9.5f);
    EXPECT_EQ(stops, 0);
    EXPECT_NEAR(energy(), 0.05f, 2e-3);
    run(1.0f);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(h.isFlying);
    run(2.0f);
    EXPECT_EQ(stops, 1);
    EXPECT_NEAR(energy(), 0.25f * 2.5f, 0.01f);
    // Paused, the energy stays where it is, flying or not.
    h.SetGamePaused(true);
    const float held = energy();
    run(2.0f);
    h.SetFlying(true);
    run(2.0f);
    EXPECT_EQ(energy(), held);
}

TEST_F(LevelTimerTest, HealthReportsDriveTheGlowAndTheWarningEveryTime) {
    GpUiManager& h = start_level(3);
    h.SetGamePaused(false);
    int warnings = 0, cancels = 0, deaths = 0;
    auto w = GpUiManager::ShowWarning.subscribe([&] { ++warnings; });
    auto c = GpUiManager::CancelWarning.subscribe([&] { ++cancels; });
    auto d = GpUiManager::OnRobotDied.subscribe([&] { ++deaths; });
    struct Case {
        float health;
        bool glow;
        int warnings, cancels;
    };
    const Case cases[] = {
        {0.8f, false, 0, 1}, {0.2001f, false, 0, 1}, {0.2f, true, 1, 0},
        {0.1f, true, 1, 0},  {0.1f, true, 1, 0},     {1.0f, false, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.health);
        const int w0 = warnings, c0 = cancels;
        h.UpdateHealthBar(k.health);
        EXPECT_EQ(h.GlowImage->active_self(), k.glow);
        EXPECT_EQ(warnings - w0, k.warnings);
        EXPECT_EQ(cancels - c0, k.cancels);
        EXPECT_EQ(h.healthBarFiller->fill_amount(), k.health);
    }
    // Low health alone does not kill, even while the HUD is running.
    EXPECT_EQ(deaths, 0);
}

TEST_F(LevelTimerTest, HealthRunningOutKillsTheRobotOnlyWhileRunning) {
    GpUiManager& h = start_level(4);  // a rescue level without a tutorial
    int warnings = 0, deaths = 0;
    auto w = GpUiManager::ShowWarning.subscribe([&] { ++warnings; });
    auto d = GpUiManager::OnRobotDied.subscribe([&] { ++deaths; });

    // Paused (before the objective is confirmed): glow and warning, no death.
    h.UpdateHealthBar(-0.5f);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(h.GlowImage->active_self());
    // The fill is clamped, so a report of -0.5 shows an empty bar.
    EXPECT_EQ(h.healthBarFiller->fill_amount(), 0.0f);

    confirm_objective();
    // Switches on the warning, its sound, the gameplay sound and a rescue control, so that the
    // checks after the death prove each of them is switched off.
    GameConstants::isShowingWarning = true;
    sound().PlayWarningBeepSound(true);
    sound().SetGp(true);
    h.rescueControls[0]->set_active(true);  // the robot stands at the person
    h.UpdateHealthBar(0.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    EXPECT_TRUE(h.isGamePaused);
    EXPECT_FALSE(GameConstants::isShowingWarning);
    EXPECT_FALSE(sound().warningBeep->is_playing());
    EXPECT_FALSE(sound().gp->is_playing());
    EXPECT_TRUE(sound().playerDied);
    EXPECT_EQ(sound().robotDeath->play_count(), 1u);
    EXPECT_FALSE(h.rescueControls[0]->active_self());
    EXPECT_EQ(h.healthBarFiller->fill_amount(), 0.0f);
    // The death pauses the HUD, so a second zero is only a warning.
    h.UpdateHealthBar(0.0f);
    EXPECT_EQ(deaths, 1);
    // One warning from the paused report and one from the last; the report that killed the robot
    // sent none.
    EXPECT_EQ(warnings, 2);
}

TEST_F(LevelTimerTest, TheTimerRunningOutPausesAndBlamesTheClock) {
    GpUiManager& h = start_level(5);
    confirm_objective();
    // Starts with the value a death sets, so that the 0 expected below must come from the timer.
    GameConstants::reasonOfFailure = 1;
    // Half a second before the end nothing has opened yet; the next 0.6 s pass the end by 0.1 s.
    run(kLevelSeconds - 0.5f);
    EXPECT_FALSE(active(HudAssembly::Paths::reviveDialogue));
    run(0.6f);
    EXPECT_EQ(timer(), 0.0f);
    EXPECT_EQ(GameConstants::reasonOfFailure, 0);
    EXPECT_TRUE(active(HudAssembly::Paths::reviveDialogue));
    EXPECT_FALSE(h.isGamePaused) << "the countdown keeps the HUD running";
}

TEST_F(LevelTimerTest, EnemyCounterShowsTheCoordinatorsText) {
    GpUiManager& h = start_level(3);
    EXPECT_EQ(h.criminalCount->text, "0/5") << "the level's target before the first refresh";
    // The text is shown as given; the HUD does not check it against the level's own target of 5.
    h.UpdateEnemyBar("3/10");
    EXPECT_EQ(h.criminalCount->text, "3/10");
}

// The counter shows only where a kill target will be set; elsewhere it would read "0/0".
TEST_F(LevelTimerTest, OnlyLevelsWithAKillTargetShowTheEnemyCounter) {
    // Gives level 17 its waves before any level starts, so the arena case does not depend on the
    // loaded content. Level 14 is the contrast: a dual contract without waves gets no counter.
    content_.levels[17].arena = ArenaWaves{2, 4, {}};
    const struct {
        int level;
        bool counted;
        const char* kind;
    } cases[] = {{3, true, "story shooting"},  {2, true, "story dual"},
                 {4, false, "story rescue"},   {14, false, "dual contract without waves"},
                 {13, false, "rescue contract"}, {17, true, "arena contract"}};
    for (const auto& c : cases) {
        start_level(c.level);
        // The counter must be absent from the scene, not merely hidden, and the HUD's reference to
        // it has to be empty as well.
        EXPECT_EQ(scene().find("GpUiManager/EnemyCounter") != nullptr, c.counted) << c.kind;
        EXPECT_EQ(hud().criminalCount.get() != nullptr, c.counted) << c.kind;
    }
}

}  // namespace
}  // namespace velmaro::hud_test
