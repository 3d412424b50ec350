// The player bot on the car's wheels: a flying car that a slower hand brings down beside the
// square by the wreck, rather than on it, is driven the last stretch to the driver instead of
// being left parked at the square's edge until the timer runs out.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "autoplay/AutoplaySession.hpp"
#include "autoplay/HumanLimits.hpp"
#include "engine/core/Log.hpp"
#include "scenes/ContentLoader.hpp"

namespace velmaro {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kHighwayCrash = 6;

// The slowed player comes down some 40 m east of the wreck, just outside the highway bridge's
// square: on these seeds it used to sit there, in the car, for the rest of the level.
TEST(BotOnWheels, TheSlowedPlayerDrivesToTheWreckOnTheHighway) {
    if (kSanitized) GTEST_SKIP() << "whole levels are played in the plain build only";
    engine::Log::set_stream(nullptr);
    GameOptions options;
    options.content_dir = ContentLoader::default_directory();
    std::ostringstream out;
    AutoplaySession s(options, HumanLimits::load(options.content_dir, "slowed"), out);
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const LevelOutcome o = s.play_level(kHighwayCrash, seed);
        EXPECT_EQ(o.result, LevelOutcome::Result::Won)
            << AutoplaySession::summary(o) << " (seed " << seed << ")";
    }
}

}  // namespace
}  // namespace velmaro
