// The seeded random stream: the same numbers for a seed on every build and library, ranges
// that keep to their ends, and picks without the bias of a plain modulo.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>

#include "engine/core/Random.hpp"
#include "engine/core/RandomStream.hpp"

namespace {

using engine::RandomStream;

// Any change of algorithm, or a distribution taken from the standard library again, moves
// these numbers; the same sources built for the browser give them too.
TEST(RandomStream, GivesTheSameNumbersForASeedOnEveryBuild) {
    RandomStream ints(7);
    for (int want : {754, 949, 117, 891}) EXPECT_EQ(ints.range(0, 1000), want);

    RandomStream floats(7);
    for (float want : {1.7719264f, 2.74650621f, -1.41292882f, 2.45956612f})
        EXPECT_EQ(floats.range(-2.0f, 3.0f), want);

    RandomStream normals(7);
    for (float want : {-0x1.f1f3c2p-1f, 0x1.74868ep+0f, -0x1.b9789cp-1f, 0x1.c1587p-1f})
        EXPECT_EQ(normals.normal(), want);

    RandomStream points(7);
    const glm::vec3 first = points.inside_unit_sphere();
    EXPECT_EQ(first, glm::vec3(0.4358114f, 0.511490107f, 0.192377567f));
}

TEST(RandomStream, TheGamesRandomIsTheSameStream) {
    engine::Random::seed(11);
    RandomStream own(11);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(engine::Random::range(-5, 5), own.range(-5, 5));
        EXPECT_EQ(engine::Random::range(0.0f, 9.0f), own.range(0.0f, 9.0f));
    }
}

TEST(RandomStream, KeepsToTheEndsOfItsRanges) {
    RandomStream r(3);
    bool low_seen = false;
    bool high_seen = false;
    for (int i = 0; i < 2000; ++i) {
        const int pick = r.range(-2, 3);
        ASSERT_GE(pick, -2);
        ASSERT_LT(pick, 3);
        low_seen |= pick == -2;
        high_seen |= pick == 2;
        const float f = r.range(-1.5f, 0.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 0.5f);
        ASSERT_LE(glm::length(r.inside_unit_sphere()), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(low_seen && high_seen);

    // The widest range an int has, and empty or reversed ranges that give their minimum.
    for (int i = 0; i < 100; ++i) {
        const int any = r.range(INT_MIN, INT_MAX);
        ASSERT_LT(any, INT_MAX);
    }
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 3), 5);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.range(2.5f, -1.0f), 2.5f);
}

// A plain modulo of 32 random bits by 3 * 2^30 gives the first third of the range half of
// the time; every third must come up a third of the time.
TEST(RandomStream, PicksAnyValueOfAWideRangeAsOftenAsAnother) {
    RandomStream r(5);
    const int start = INT_MIN;
    const int third = 1 << 30;
    int in_first = 0;
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) {
        if (r.range(start, start + third + third + third) < start + third) ++in_first;
    }
    EXPECT_NEAR(static_cast<double>(in_first) / kDraws, 1.0 / 3.0, 0.02);

    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) ++counts[r.range(0, 6)];
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(RandomStream, NormalDeviatesHaveMeanZeroAndDeviationOne) {
    RandomStream r(9);
    constexpr int kDraws = 100000;
    double sum = 0.0;
    double squares = 0.0;
    int within_one = 0;
    for (int i = 0; i < kDraws; ++i) {
        const double x = r.normal();
        sum += x;
        squares += x * x;
        if (std::fabs(x) < 1.0) ++within_one;
    }
    EXPECT_NEAR(sum / kDraws, 0.0, 0.02);
    EXPECT_NEAR(squares / kDraws, 1.0, 0.03);
    EXPECT_NEAR(static_cast<double>(within_one) / kDraws, 0.6827, 0.01);
}

TEST(RandomStream, ItsLogarithmAgreesWithTheLibrarysToTheLastBits) {
    for (double x : {1e-300, 1e-30, 0x1.0p-53, 0.001, 0.25, 0.7071067811865476, 0.9999999, 1.0,
                     1.0000001, 2.0, 3.0, 10.0, 1e30, 1e300}) {
        EXPECT_NEAR(RandomStream::portable_log(x), std::log(x),
                    4e-16 * std::fmax(1.0, std::fabs(std::log(x))))
            << x;
    }
    EXPECT_EQ(RandomStream::portable_log(1.0), 0.0);
}

}  // namespace
