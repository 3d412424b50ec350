/*
 * Checks that time spans turn into text and back without losing a tick, and that text outside the
 * format gives no value instead of a wrong one.
 */
#include <gtest/gtest.h>

#include "state/TimeSpanText.hpp"

namespace velmaro {
namespace {

using Span = GameConstants::TimeSpan;
// A tick is 100 nanoseconds, so the seven fraction digits in the text are single ticks.
constexpr std::int64_t kSecond = 10'000'000;

TEST(TimeSpanText, FormatsAndReadsBack) {
    struct Case {
        std::int64_t ticks;
        const char* text;
    };
    // Days and fraction appear only when they are not zero. The second case is 26 h 3 min 4.5 s,
    // or 937,845,000,000 ticks.
    const Case cases[] = {
        {0, "00:00:00"},
        {(((1 * 24 + 2) * 60 + 3) * 60 + 4) * kSecond + kSecond / 2, "1.02:03:04.5000000"},
        {-(5 * 60 * kSecond), "-00:05:00"},
        {59 * kSecond + 1, "00:00:59.0000001"},
        {(23 * 3600 + 59 * 60 + 59) * kSecond, "23:59:59"},
        {400LL * 24 * 3600 * kSecond, "400.00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimeSpanText::format(Span(c.ticks)), c.text);
        auto back = TimeSpanText::parse(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->count(), c.ticks);
    }
}

TEST(TimeSpanText, ShortFractionsAndSingleDigitsRead) {
    // Missing fraction digits count as zeros on the right: .5 is 5,000,000 ticks.
    EXPECT_EQ(TimeSpanText::parse("0:0:1.5")->count(), kSecond + kSecond / 2);
}

TEST(TimeSpanText, RefusesWhatIsNotASpan) {
    for (const char* bad : {"", "abc", "24:00:00", "00:60:00", "00:00:60", "1.2.03:04:05",
                            "00:00", "00:00:00.12345678", "--00:00:01", "00:00:01 ", "1e3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TimeSpanText::parse(bad).has_value());
    }
}

}  // namespace
}  // namespace velmaro
