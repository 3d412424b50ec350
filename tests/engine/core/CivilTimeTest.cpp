// Dates and clock times in 64-bit seconds: exact for every year from 1 to 9999 across the
// end of a 32-bit time_t, in agreement with the C library wherever its time_t reaches, and
// local times that keep to the zone's clock changes.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/CivilTime.hpp"

namespace {

using engine::CivilTime;

constexpr std::int64_t kLast32 = INT32_MAX;  // 2038-01-19 03:14:07 UTC
constexpr std::int64_t kFirst32 = INT32_MIN;

TEST(CivilTime, NamesEveryMomentOfTheYears1To9999) {
    struct Case {
        std::int64_t seconds;
        const char* text;
        int weekday;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00", 4},
        {-1, "1969-12-31T23:59:59", 3},
        {951'782'400, "2000-02-29T00:00:00", 2},
        {kLast32, "2038-01-19T03:14:07", 2},
        {kLast32 + 1, "2038-01-19T03:14:08", 2},
        {4'107'542'400, "2100-03-01T00:00:00", 1},
        {253'402'300'799, "9999-12-31T23:59:59", 5},
        {-62'135'596'800, "0001-01-01T00:00:00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CivilTime fields = CivilTime::from_unix_seconds(c.seconds);
        EXPECT_EQ(fields.text("-", "T", ":"), c.text);
        EXPECT_EQ(fields.to_unix_seconds(), c.seconds);
        EXPECT_EQ(
            CivilTime::weekday(CivilTime::days_from_civil(fields.year, fields.month, fields.day)),
            c.weekday);
    }
    EXPECT_EQ(CivilTime::from_unix_seconds(253'402'300'799).text("", "-", ""), "99991231-235959");
    EXPECT_EQ(CivilTime::days_in_month(2100, 2), 28);
    EXPECT_EQ(CivilTime::days_in_month(2400, 2), 29);
    EXPECT_EQ(CivilTime::days_in_month(2026, 13), 0);
}

// Wherever this build's time_t reaches (natively to beyond the year 9999), the C library's
// universal calendar agrees day for day and second for second.
TEST(CivilTime, AgreesWithTheCLibraryWhereItsTimeTReaches) {
    const std::int64_t last =
        std::min<std::int64_t>(253'402'300'799, std::numeric_limits<std::time_t>::max());
    for (std::int64_t s = -86'400 * 365; s < last; s += 86'400 * 13 + 3'607) {
        const auto t = static_cast<std::time_t>(s);
        std::tm tm{};
        ASSERT_NE(gmtime_r(&t, &tm), nullptr);
        const CivilTime c = CivilTime::from_unix_seconds(s);
        ASSERT_EQ(c.year, tm.tm_year + 1900) << s;
        ASSERT_EQ(c.month, tm.tm_mon + 1) << s;
        ASSERT_EQ(c.day, tm.tm_mday) << s;
        ASSERT_EQ(c.hour * 3600 + c.minute * 60 + c.second,
                  tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec)
            << s;
        ASSERT_EQ(CivilTime::weekday(CivilTime::days_from_civil(c.year, c.month, c.day)),
                  tm.tm_wday)
            << s;
    }
}

// A zone with summer time, given as a rule so the test needs no zone files; set for one test.
class LocalTime : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
        // The browser build's C library takes the zone from the host, never from TZ.
        if (CivilTime::local_offset(utc(2026, 1, 15, 12, 0)) != 3600) {
            GTEST_SKIP() << "the C library does not take its time zone from TZ";
        }
    }
    void TearDown() override {
        saved_ ? ::setenv("TZ", saved_->c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }
    static std::int64_t utc(std::int64_t year, int month, int day, int hour, int minute) {
        return CivilTime{year, month, day, hour, minute, 0}.to_unix_seconds();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(LocalTime, KeepsToTheClockChangesUpToTheYear9999) {
    struct Case {
        CivilTime local;
        std::optional<std::int64_t> utc_seconds;
    };
    const Case cases[] = {
        {{2026, 1, 15, 12, 0, 0}, utc(2026, 1, 15, 11, 0)},
        {{2026, 7, 1, 12, 0, 0}, utc(2026, 7, 1, 10, 0)},
        {{2026, 3, 29, 2, 30, 0}, std::nullopt},               // the hour skipped in spring
        {{2026, 10, 25, 2, 30, 0}, utc(2026, 10, 25, 0, 30)},  // the first of the two
        {{2040, 7, 1, 12, 0, 0}, utc(2040, 7, 1, 10, 0)},
        {{9999, 7, 1, 12, 0, 0}, utc(9999, 7, 1, 10, 0)},
        {{9999, 12, 31, 23, 59, 59}, utc(9999, 12, 31, 22, 59) + 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.text("-", "T", ":"));
        EXPECT_EQ(c.local.local_to_unix_seconds(), c.utc_seconds);
        if (c.utc_seconds) {
            EXPECT_EQ(CivilTime::local_from_unix_seconds(*c.utc_seconds), c.local);
        }
    }
}

// Under a 32-bit time_t the offset after 2038 is asked at a stand-in moment: one of the
// same calendar, so it must give the offset the full 64-bit answer gives.
TEST_F(LocalTime, AStandInOfA32BitTimeTHasTheSameDateTimeAndOffset) {
    for (const std::int64_t moment :
         {kLast32 + 1, utc(2038, 3, 28, 0, 59), utc(2038, 3, 28, 1, 0), utc(2100, 2, 28, 12, 0),
          utc(2400, 2, 29, 12, 0), utc(9999, 7, 1, 10, 0), utc(9999, 10, 31, 0, 59),
          utc(9999, 10, 31, 1, 0), utc(9999, 12, 31, 22, 59) + 59, utc(1850, 6, 1, 0, 0)}) {
        const CivilTime original = CivilTime::from_unix_seconds(moment);
        SCOPED_TRACE(original.text("-", "T", ":"));
        const std::int64_t stand_in = CivilTime::stand_in(moment, kFirst32, kLast32);
        ASSERT_GE(stand_in, kFirst32);
        ASSERT_LE(stand_in, kLast32);
        CivilTime moved = CivilTime::from_unix_seconds(stand_in);
        EXPECT_EQ(
            CivilTime::weekday(CivilTime::days_from_civil(moved.year, moved.month, moved.day)),
            CivilTime::weekday(
                CivilTime::days_from_civil(original.year, original.month, original.day)));
        moved.year = original.year;
        EXPECT_EQ(moved, original);
        if (sizeof(std::time_t) >= 8 && moment >= 0) {
            EXPECT_EQ(CivilTime::local_offset(stand_in), CivilTime::local_offset(moment));
        }
    }
    EXPECT_EQ(CivilTime::stand_in(kLast32, kFirst32, kLast32), kLast32);
    EXPECT_EQ(CivilTime::stand_in(0, kFirst32, kLast32), 0);
}

}  // namespace
