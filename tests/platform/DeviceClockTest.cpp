// The date-times the game is given (--now, stored notifications): real dates and times of the
// years 1970 to 9999, and the daily timers' sums that stay exact at the far end of that range.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "menus/DateTimeBinary.hpp"
#include "platform/DeviceClock.hpp"
#include "services/DailyNotification.hpp"

namespace {

using platform::DeviceClock;
using namespace std::chrono;

TEST(DeviceClock, ReadsOnlyARealDateAndTimeOfTheYears1970To9999) {
    struct Good {
        const char* text;
        std::int64_t unix_seconds;
    };
    // The first and the last second of the range, and a leap day that must be accepted.
    const Good good[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-12-22T18:00:00Z", 1'797'962'400},
        {"2028-02-29T12:00:00Z", 1'835'438'400},
        {"9999-12-31T23:59:59Z", 253'402'300'799},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.text);
        auto t = DeviceClock::parse_iso(g.text);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(DeviceClock::to_unix_seconds(*t), g.unix_seconds);
    }
    // Several of these have the right length, such as "2026-01-01T-1:-5:-9" with its 19
    // characters, so each field must be checked for digits and not just for its value. 2027 is no
    // leap year, and an offset such as +01:00 is refused rather than applied.
    const char* bad[] = {
        "2026-02-30T10:00:00",   "2027-02-29T10:00:00",  "2026-04-31T10:00:00Z",
        "2026-13-01T10:00:00",   "2026-00-10T10:00:00",  "2026-01-00T10:00:00",
        "2026-01-01T24:00:00",   "2026-01-01T10:60:00",  "2026-01-01T10:00:60",
        "2026-01-01T-1:-5:-9",   "2026-01-01T 1: 5: 9",  " 2026-01-01T10:00:00",
        "2026-1-01T10:00:00",    "2026-01-01 10:00:00",  "2026-01-01T10:00:00+01:00",
        "2026-01-01T10:00:00ZZ", "1969-12-31T23:59:59Z", "0001-01-01T00:00:00Z",
        "10000-01-01T00:00:00Z", "+2026-01-01T10:00:0",  "",
        "2026-01-01T10:00",
    };
    for (const char* text : bad) EXPECT_FALSE(DeviceClock::parse_iso(text)) << text;
}

TEST(DeviceClock, TheLastDayOfTheYear9999KeepsItsTicksAndItsReminder) {
    const auto end = *DeviceClock::parse_iso("9999-12-31T23:59:59Z");
    // A tick is 100 ns, ten million to the second, so the start of the last second lies 9,999,999
    // ticks below the greatest value.
    EXPECT_EQ(velmaro::DateTimeBinary::from_time_point(end).count(),
              velmaro::DateTimeBinary::kMaxTicks - 9'999'999);
    velmaro::DailyNotification reminder;
    reminder.Hours = 24;
    // The reminder falls in the year 10000, which parse_iso does not read, yet the sum must stay
    // exact.
    const auto due = reminder.Build(end).fire_at;
    EXPECT_EQ(duration_cast<hours>(due - end).count(), 24);
    // A sum that wrapped round could still subtract to 24 hours, but it would then compare as
    // earlier than end.
    EXPECT_GT(due, end);
}

}  // namespace
