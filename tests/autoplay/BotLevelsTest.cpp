// The player bot, with its default human limits, plays each level headless at full speed to
// its end: won within the level's timer on three seeds; as a newcomer, won as often as the
// difficulty curve asks; a fresh install played through the menus level after level, the
// coins and the unlocks checked after each completion; and a journey that goes on from a
// player's own progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "TestProcess.hpp"
#include "autoplay/AutoplaySession.hpp"
#include "autoplay/HumanLimits.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "menus/MainMenuLive.hpp"
#include "scenes/ContentLoader.hpp"
#include "services/Consent.hpp"
#include "state/MyPlayerPrefs.hpp"

namespace velmaro {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class BotLevels : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // Whole levels take minutes of game time: the plain build plays them, the sanitized
        // build would take too long and runs the bot's parts in the other tests.
        if (kSanitized) GTEST_SKIP() << "whole levels are played in the plain build only";
        engine::Log::set_stream(nullptr);
        options_.content_dir = ContentLoader::default_directory();
    }
    AutoplaySession session() {
        return AutoplaySession(options_, HumanLimits::load(options_.content_dir), out_);
    }
    GameOptions options_;
    std::ostringstream out_;
};

// Seeds are played from 1 up until three are won; the levels are tuned for a win rate of at
// least 80 %, so more than two losses on the way is a level that has become too hard.
TEST_P(BotLevels, WonOnThreeSeedsWithinTheTimer) {
    const int level = GetParam();
    AutoplaySession s = session();
    int won = 0;
    std::vector<std::string> lost;
    for (std::uint64_t seed = 1; won < 3 && lost.size() <= 2; ++seed) {
        const LevelOutcome o = s.play_level(level, seed);
        EXPECT_EQ(o.level, level);
        if (o.result != LevelOutcome::Result::Won) {
            lost.push_back(AutoplaySession::summary(o) + " (seed " + std::to_string(seed) + ")");
            continue;
        }
        ++won;
        EXPECT_GT(o.seconds, 10.0f);  // the objective comes up 10 s in
        EXPECT_GT(o.health, 0.0f);
    }
    EXPECT_EQ(won, 3);
    EXPECT_LE(lost.size(), 2u);
    for (const std::string& l : lost) std::cout << "  lost: " << l << "\n";
}

INSTANTIATE_TEST_SUITE_P(Levels, BotLevels, ::testing::Range(0, AutoplaySession::kAllLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

// The newcomer's curve: the share of runs it should win at least, level by level as the
// player numbers them. Twenty seeds are a small sample, so one win short of it is let pass.
class NoviceLevels : public BotLevels {
protected:
    static int percent(int level) {
        if (level < 3) return 90;
        if (level < 8) return 60;
        if (level < AutoplaySession::kStoryLevels) return 35;
        if (level < AutoplaySession::kAllLevels - 1) return 60;
        return 30;  // the arena
    }
};

TEST_P(NoviceLevels, WonAsOftenAsTheCurveAsks) {
    const int level = GetParam();
    AutoplaySession s(options_, HumanLimits::load(options_.content_dir, "novice"), out_);
    constexpr int kSeeds = 20;
    int won = 0;
    std::string lost;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
        const LevelOutcome o = s.play_level(level, seed);
        if (o.result == LevelOutcome::Result::Won) {
            ++won;
        } else {
            lost += "  " + AutoplaySession::summary(o) + " (seed " + std::to_string(seed) + ")\n";
        }
    }
    const int wanted = std::max(1, (percent(level) * kSeeds + 99) / 100 - 1);
    EXPECT_GE(won, wanted) << lost;
}

INSTANTIATE_TEST_SUITE_P(Levels, NoviceLevels, ::testing::Range(0, AutoplaySession::kAllLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

// A game left running for days: the game's clock and the bot's start where twelve days of
// play would have them (2^20 s, past where a float clock stops counting 1/60 s steps), and a
// level is still played to its end and won.
TEST_F(BotLevels, ALevelIsStillWonAfterDaysOfPlay) {
    AutoplaySession s = session();
    s.start_clocks_at(1048576.0);
    std::vector<std::string> played;
    bool won = false;
    for (std::uint64_t seed = 1; !won && seed <= 3; ++seed) {
        const LevelOutcome o = s.play_level(0, seed);
        played.push_back(AutoplaySession::summary(o));
        won = o.result == LevelOutcome::Result::Won;
        if (won) {
            EXPECT_GT(o.seconds, 10.0f);  // the objective comes up 10 s in
        }
    }
    EXPECT_TRUE(won) << ::testing::PrintToString(played);
}

using BotJourney = BotLevels;

TEST_F(BotJourney, AFreshInstallThroughTheMenusTheStoryAndTheContracts) {
    AutoplaySession s = session();
    int completed = 0;
    std::vector<std::string> problems;
    auto check = [&](Game& game, const LevelOutcome& o) {
        if (o.result != LevelOutcome::Result::Won) return;
        ++completed;
        const int coins = game.preferences().get_int(MyPlayerPrefs::coins, -1);
        const int unlocked = game.preferences().get_int(MyPlayerPrefs::LevelsUnlocked, -1);
        const std::string at = "after level " + std::to_string(o.level + 1) + ": ";
        if (coins != 1000 + 50 * completed) problems.push_back(at + "coins " + std::to_string(coins));
        // Contracts are always open and unlock nothing further.
        const int expected = std::min(o.level + 1, AutoplaySession::kStoryLevels - 1);
        if (unlocked != expected) problems.push_back(at + "unlocked " + std::to_string(unlocked));
    };
    const auto outcomes = s.journey(1, check);
    ASSERT_EQ(outcomes.size(), static_cast<std::size_t>(AutoplaySession::kAllLevels)) << out_.str();
    for (int i = 0; i < AutoplaySession::kAllLevels; ++i) {
        const LevelOutcome& o = outcomes[static_cast<std::size_t>(i)];
        EXPECT_EQ(o.level, i) << "levels in order, the contracts after the story";
        EXPECT_EQ(o.result, LevelOutcome::Result::Won) << AutoplaySession::summary(o);
    }
    EXPECT_EQ(completed, AutoplaySession::kAllLevels);
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// In the player's own data directory nothing is wiped, the journey starts at the highest
// level unlocked, the reward and the unlock stay in the store, and the progress is shown
// once at the start and then once per change.
TEST_F(BotJourney, GoesOnFromThePlayersOwnProgressAndKeepsIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmaro-bot-own-data-" + test_process::id());
    std::filesystem::remove_all(dir);
    {
        engine::PreferenceStore store(dir / Game::kPreferencesFile);
        store.set_int(Consent::kConsentKey, 2);
        store.set_int(MainMenuLive::kWelcomeBonusKey, 1);
        store.set_int(MyPlayerPrefs::coins, 500);
        store.set_int(MyPlayerPrefs::LevelsUnlocked, 2);
        ASSERT_TRUE(store.save());
    }
    std::ofstream(dir / "keep-me") << "the player's own file";

    AutoplaySession s = session();
    s.play_in(dir);
    const auto outcomes = s.journey(1, {}, 1);
    ASSERT_EQ(outcomes.size(), 1u) << out_.str();
    EXPECT_EQ(outcomes[0].level, 2) << "the highest level unlocked comes first";
    ASSERT_EQ(outcomes[0].result, LevelOutcome::Result::Won) << out_.str();

    std::vector<std::string> progress;
    std::istringstream lines(out_.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("autoplay: coins ", 0) == 0) progress.push_back(line);
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"autoplay: coins 500, levels open 3",
                                                  "autoplay: coins 550, levels open 4"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "keep-me"));
    engine::PreferenceStore saved(dir / Game::kPreferencesFile);
    EXPECT_EQ(saved.get_int(MyPlayerPrefs::coins, -1), 550);
    EXPECT_EQ(saved.get_int(MyPlayerPrefs::LevelsUnlocked, -1), 3);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmaro
