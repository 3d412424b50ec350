/*
 * Converts dates to day numbers and back in integer arithmetic, and gets clock times by splitting
 * seconds into whole days and a remainder. Local times add the offset that local_offset() derives
 * from localtime_r, after stand_in() has moved a moment outside time_t's range into it. The way
 * back from local time tries nearby offsets and keeps those that prove consistent.
 */
#include "engine/core/CivilTime.hpp"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <limits>

namespace engine {

namespace {
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kDaysPerEra = 146'097;  // 400 Gregorian years

// Rounds down for a positive b, where plain division rounds toward zero: for -1 and 86,400, q is
// 0, 0 > -1 holds, and the result is -1. Moments before 1970 thus fall on the right day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return q * b > a ? q - 1 : q;
}
}  // namespace

bool CivilTime::leap_year(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CivilTime::days_in_month(std::int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

// Howard Hinnant's days-from-civil: years counted from March, so the leap day ends a year,
// in eras of 400 years.
std::int64_t CivilTime::days_from_civil(std::int64_t year, int month, int day) {
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t year_of_era = y - era * 400;  // [0, 399]
    // From March, month lengths repeat as 31, 30, 31, 30, 31, or 153 days in five months. With
    // March as 0, the formula gives 31 days before April and 61 before May.
    const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;  // [0, 146096]
    // 719,468 days separate 0000-03-01 from 1970-01-01, so the latter comes out as 0: 4 * 146,097
    // + 135,080 - 719,468.
    return era * kDaysPerEra + day_of_era - 719'468;
}

CivilTime CivilTime::from_days(std::int64_t days) {
    const std::int64_t z = days + 719'468;
    const std::int64_t era = floor_div(z, kDaysPerEra);
    const std::int64_t day_of_era = z - era * kDaysPerEra;
    // Takes the leap days out before dividing by 365. The era's last day, 146,096, becomes 146,096
    // - 100 + 4 - 1 = 145,999 and gives year 399; undivided by these corrections it would give
    // 400.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t march_month = (5 * day_of_year + 2) / 153;  // 0 for March
    CivilTime c;
    c.day = static_cast<int>(day_of_year - (153 * march_month + 2) / 5 + 1);
    c.month = static_cast<int>(march_month < 10 ? march_month + 3 : march_month - 9);
    // January and February belong to the March-based year that began in the previous calendar
    // year, hence the added 1.
    c.year = year_of_era + era * 400 + (c.month <= 2 ? 1 : 0);
    return c;
}

int CivilTime::weekday(std::int64_t days) {
    const std::int64_t w = (days + 4) % 7;  // 1970-01-01 was a Thursday
    // The remainder takes the sign of a negative dividend: day -5 gives -1, which becomes 6, a
    // Saturday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

CivilTime CivilTime::from_unix_seconds(std::int64_t seconds) {
    const std::int64_t days = floor_div(seconds, kSecondsPerDay);
    const std::int64_t of_day = seconds - days * kSecondsPerDay;
    CivilTime c = from_days(days);
    c.hour = static_cast<int>(of_day / 3600);
    c.minute = static_cast<int>(of_day / 60 % 60);
    c.second = static_cast<int>(of_day % 60);
    return c;
}

std::int64_t CivilTime::to_unix_seconds() const {
    return days_from_civil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// Matching both leap status and first weekday keeps 29 February valid and every date on its
// weekday. A moment in 2050, a common year starting on a Saturday, moves to 2011 when it lies
// outside the range.
std::int64_t CivilTime::stand_in(std::int64_t seconds, std::int64_t first, std::int64_t last) {
    if (seconds >= first && seconds <= last) return seconds;
    CivilTime c = from_unix_seconds(seconds);
    const int starts_on = weekday(days_from_civil(c.year, 1, 1));
    // Any 28 years between 1901 and 2099 hold every kind of year; these lie inside a
    // 32-bit time_t's range.
    for (std::int64_t year = 2010; year < 2038; ++year) {
        if (leap_year(year) == leap_year(c.year) &&
            weekday(days_from_civil(year, 1, 1)) == starts_on) {
            c.year = year;
            break;
        }
    }
    return c.to_unix_seconds();
}

std::int64_t CivilTime::local_offset(std::int64_t seconds) {
    using Limits = std::numeric_limits<std::time_t>;
    const auto t =
        static_cast<std::time_t>(stand_in(seconds, static_cast<std::int64_t>(Limits::min()),
                                          static_cast<std::int64_t>(Limits::max())));
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    CivilTime c;
    c.year = static_cast<std::int64_t>(local.tm_year) + 1900;
    c.month = local.tm_mon + 1;
    c.day = local.tm_mday;
    c.hour = local.tm_hour;
    c.minute = local.tm_min;
    c.second = local.tm_sec;
    return c.to_unix_seconds() - static_cast<std::int64_t>(t);
}

CivilTime CivilTime::local_from_unix_seconds(std::int64_t seconds) {
    return from_unix_seconds(seconds + local_offset(seconds));
}

// The offsets a day before and after cover both sides of a clock change: a candidate is the
// answer when the offset at the moment it gives is the one it was made with.
std::optional<std::int64_t> CivilTime::local_to_unix_seconds() const {
    const std::int64_t as_utc = to_unix_seconds();
    std::optional<std::int64_t> found;
    for (std::int64_t near : {as_utc - kSecondsPerDay, as_utc, as_utc + kSecondsPerDay}) {
        const std::int64_t offset = local_offset(near);
        const std::int64_t candidate = as_utc - offset;
        // If clocks jump from offset 3600 to 7200, a skipped time's candidates each land on the
        // other side of the jump, so neither matches and found stays empty. A repeated time
        // matches with both offsets, and the smaller moment wins.
        if (local_offset(candidate) == offset && (!found || candidate < *found)) found = candidate;
    }
    return found;
}

std::string CivilTime::text(std::string_view date_gap, std::string_view between,
                            std::string_view time_gap) const {
    // The gaps are printed with explicit lengths because a string_view need not end in a null.
    // snprintf cuts what does not fit: beside a four-digit year, the two date gaps share 39
    // characters.
    char date[48];
    std::snprintf(date, sizeof date, "%04" PRId64 "%.*s%02d%.*s%02d", year,
                  static_cast<int>(date_gap.size()), date_gap.data(), month,
                  static_cast<int>(date_gap.size()), date_gap.data(), day);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d%.*s%02d%.*s%02d", hour,
                  static_cast<int>(time_gap.size()), time_gap.data(), minute,
                  static_cast<int>(time_gap.size()), time_gap.data(), second);
    return std::string(date) + std::string(between) + clock;
}

}  // namespace engine
