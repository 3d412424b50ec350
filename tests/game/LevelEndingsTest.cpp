// Every way a level ends, played through the real main scene: the saved coins and unlock,
// the session flags, the analytics lines and the screen the router opens afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/CharacterDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/Button.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/GpUiManager.hpp"
#include "level/PlayerDead.hpp"
#include "missions/FinalSpotHandler.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/Game.hpp"
#include "scenes/ScreenMarker.hpp"
#include "services/AdsUtility.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {
namespace {

class LevelEndingsTest : public played_level::PlayedLevel {
protected:
    LevelEndingsTest() { frame_ = 1.0f / 60.0f; }

    bool logged(const std::string& text) const {
        return log_.count_containing(text) > 0;
    }
    // Past the objective at 10 s: confirming it starts the level timer.
    void confirm_objective() {
        wait(10.1f);
        ASSERT_TRUE(dialog_open("objective"));
        click("ObjectiveDialogueHandler.OkButtonClicked");
        wait(0.1f);
    }
    int pref(const char* key, int fallback) { return engine::Prefs::get_int(key, fallback); }

    platform_test::LogCapture log_;
};

TEST_F(LevelEndingsTest, AShootingLevelCompletedByKillsUnlocksPaysAndNextOpensTheSelection) {
    start_level(3, 3);
    confirm_objective();
    const int target = game_->content().levels[3].criminalCount;
    for (int i = 0; i < target; ++i) CharacterDamage::EnemyKilled.raise();
    wait(1.6f);
    ASSERT_TRUE(dialog_open("level-complete"));
    EXPECT_TRUE(GameConstants::levelComplete);
    EXPECT_EQ(pref("LevelsUnlocked", 0), 4);
    wait(3.0f);  // the coin reveal
    EXPECT_EQ(pref("coins", 0), 50);
    EXPECT_TRUE(logged("Analytics: CompletedLevelNo4"));
    engine::Time::set_time_scale(1.0f);
    click("LevelEndHandler.NextClicked");
    EXPECT_TRUE(GameConstants::TakeToSs);
    EXPECT_EQ(GameConstants::currentLevel, 4);
    wait(0.1f);
    EXPECT_TRUE(screen_is("level-selection"));
    EXPECT_FALSE(GameConstants::TakeToSs);
    EXPECT_EQ(engine::Time::time_scale(), 1.0f);
}

TEST_F(LevelEndingsTest, ARescueCompletedAtItsDestinationRestartsTheSameLevel) {
    start_level(2, 0);
    confirm_objective();
    FinalSpotHandler::LevelCompleteHandler.raise();
    wait(0.1f);
    ASSERT_TRUE(dialog_open("level-complete"));
    EXPECT_EQ(pref("LevelsUnlocked", 0), 0);  // an earlier level than the one unlocked
    click("LevelEndHandler.RestartClicked");
    wait(0.1f);
    EXPECT_TRUE(screen_is("gameplay"));
    EXPECT_EQ(GameConstants::currentLevel, 2);
    EXPECT_FALSE(GameConstants::levelComplete);
}

TEST_F(LevelEndingsTest, TheTimerRunningOutWithoutARevivalFailsAndHomeOpensTheMainMenu) {
    start_level(2, 2);  // a rescue: nobody shoots the robot while the clock runs
    confirm_objective();
    const float timer = *game_->content().levels[2].timer_seconds;
    wait(timer + 1.0f);
    ASSERT_TRUE(dialog_open("revive"));
    wait(5.5f);  // the revive offer's countdown runs out untouched
    ASSERT_TRUE(dialog_open("level-failed"));
    EXPECT_TRUE(GameConstants::levelFailed);
    EXPECT_EQ(GameConstants::reasonOfFailure, 0);
    EXPECT_TRUE(logged("Analytics: FailLevelNo3"));
    EXPECT_EQ(pref("coins", 0), 0);
    engine::Time::set_time_scale(1.0f);
    click("LevelEndHandler.HomeClicked");
    wait(0.1f);
    EXPECT_TRUE(screen_is("main-menu"));
}

TEST_F(LevelEndingsTest, TheTimerRunningOutWithAVideoGivesHalfTheTimerBack) {
    auto& ads = platform::Services::simulated_ads();
    ads.start(true);
    start_level(2, 2);  // a rescue: nobody shoots the robot while the clock runs
    ads.load_rewarded_video(4);
    confirm_objective();
    const float timer = *game_->content().levels[2].timer_seconds;
    wait(timer + 1.0f);
    ASSERT_TRUE(dialog_open("revive"));
    click("LevelEndHandler.WatchVideoClicked");
    ASSERT_TRUE(ads.finish());
    wait(0.2f);
    EXPECT_FALSE(dialog_open("revive"));
    EXPECT_FALSE(dialog_open("level-failed"));
    // Half the timer is back and play goes on.
    wait(timer / 2.0f - 5.0f);
    EXPECT_FALSE(GameConstants::levelFailed);
    wait(10.0f);
    EXPECT_TRUE(dialog_open("level-failed") || dialog_open("revive"));
}

// A level that has met its goal is won, even when the clock runs out while its completion is
// on the way: the kill target or the drop a moment before the timer ends, or inside the revive
// offer's countdown with less of it left than the completion's delay.
TEST_F(LevelEndingsTest, AGoalMetAsTheTimeRunsOutWinsTheLevel) {
    struct Case {
        const char* goal;
        int level;
        float after_time_up;  // seconds from the timer reaching zero to the goal (< 0: before)
    };
    for (const Case c : {Case{"kills", 3, -0.5f}, Case{"kills", 3, 4.0f}, Case{"kills", 3, 4.9f},
                         Case{"drop", 2, 4.0f}}) {
        SCOPED_TRACE(std::string(c.goal) + " " + std::to_string(c.after_time_up) + " s after the time is up");
        start_level(c.level, c.level);
        confirm_objective();
        GpUiManager& hud = *GpUiManager::instance;
        // The clock brought to its last second.
        hud.timerFiller->set_fill_amount(hud.timeDecreaseAmount * 1.0f);
        wait(1.0f + c.after_time_up);
        EXPECT_EQ(dialog_open("revive"), c.after_time_up > 0.0f);
        if (std::string(c.goal) == "kills") {
            for (int i = 0; i < content().levels[3].criminalCount; ++i) CharacterDamage::EnemyKilled.raise();
        } else {
            FinalSpotHandler* drop = scene().find_component<FinalSpotHandler>(true);
            ASSERT_NE(drop, nullptr);
            // The destination shows once the person is aboard, and takes them from the robot.
            for (engine::GameObject* o = &drop->game_object(); o != nullptr; o = o->parent()) o->set_active(true);
            coordinator().myPlayer->get_component<HeroCtrl>()->isPersonInHand = true;
            drop->on_trigger_enter(*coordinator().myPlayer.get());
        }
        wait(2.5f);
        EXPECT_TRUE(dialog_open("level-complete"));
        EXPECT_FALSE(dialog_open("level-failed"));
        EXPECT_FALSE(dialog_open("revive"));
        EXPECT_TRUE(GameConstants::levelComplete);
        EXPECT_FALSE(GameConstants::levelFailed);
        wait(6.0f);  // nothing of the lost time comes back to fail it afterwards
        EXPECT_FALSE(GameConstants::levelFailed);
        TearDown();
        SetUp();
    }
}

TEST_F(LevelEndingsTest, TheRobotsHealthRunningOutFailsWithTheHealthReason) {
    start_level(3, 3);
    confirm_objective();
    GpUiManager::instance->UpdateHealthBar(0.0f);
    wait(6.0f);
    ASSERT_TRUE(dialog_open("level-failed"));
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    EXPECT_TRUE(logged("Analytics: FailLevelNo4"));
}

TEST_F(LevelEndingsTest, TheJetDestroyedFailsTheVehicleLevel) {
    start_level(0, 0);
    confirm_objective();
    PlayerDead* hook = scene().find_component<PlayerDead>(true);
    ASSERT_NE(hook, nullptr);
    GameConstants::reasonOfFailure = 1;  // the aircraft's damage handling sets it first
    hook->OnDead(nullptr);
    wait(6.0f);
    ASSERT_TRUE(dialog_open("level-failed"));
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    EXPECT_TRUE(logged("Analytics: FailLevelNo1"));
}

}  // namespace
}  // namespace velmaro
