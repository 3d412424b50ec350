// The player bot, with its default human limits, plays each level headless at full speed to
// its end: won within the level's timer on three seeds; and a fresh install played through
// the menus level after level, the coins and the unlocks checked after each completion.

#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/AutoplaySession.hpp"
#include "autoplay/HumanLimits.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "scenes/ContentLoader.hpp"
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

TEST_P(BotLevels, WonOnThreeSeedsWithinTheTimer) {
    const int level = GetParam();
    AutoplaySession s = session();
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const LevelOutcome o = s.play_level(level, seed);
        EXPECT_EQ(o.result, LevelOutcome::Result::Won) << AutoplaySession::summary(o) << " seed " << seed;
        EXPECT_EQ(o.level, level);
        EXPECT_GT(o.seconds, 10.0f);  // the objective comes up 10 s in
        EXPECT_GT(o.health, 0.0f);
    }
}

// The levels the bot wins today. Vehicle rescues 5, 7 and 10 (indices 4, 6, 9) are not yet
// won: the flying car halts in the city's conversion zones and the bot does not yet drive
// through them on the ground.
INSTANTIATE_TEST_SUITE_P(Levels, BotLevels,
                         ::testing::Values(0, 1, 2, 3, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

using BotJourney = BotLevels;

TEST_F(BotJourney, AFreshInstallThroughTheMenusAndTheFirstLevels) {
    AutoplaySession s = session();
    int completed = 0;
    std::vector<std::string> problems;
    auto check = [&](Game& game, const LevelOutcome& o) {
        if (o.result != LevelOutcome::Result::Won) return;
        ++completed;
        const int coins = game.preferences().get_int(MyPlayerPrefs::coins, -1);
        const int unlocked = game.preferences().get_int(MyPlayerPrefs::LevelsUnlocked, -1);
        if (coins != 1000 + 50 * completed) problems.push_back("coins " + std::to_string(coins));
        if (unlocked != o.level + 1) problems.push_back("unlocked " + std::to_string(unlocked));
    };
    const auto outcomes = s.journey(1, check, 4);
    ASSERT_EQ(outcomes.size(), 4u) << out_.str();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(outcomes[static_cast<std::size_t>(i)].level, i);
        EXPECT_EQ(outcomes[static_cast<std::size_t>(i)].result, LevelOutcome::Result::Won);
    }
    EXPECT_EQ(completed, 4);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace velmaro
