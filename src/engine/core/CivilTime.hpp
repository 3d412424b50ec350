#pragma once
// A calendar date and a clock time (proleptic Gregorian) and the seconds since 1970 that
// name it, counted in 64 bits: every year from 1 to 9999 works, whatever the width of the
// C library's time_t (32 bits in the browser build, where it ends in January 2038).
// The calendar arithmetic is our own; the C library is asked only for the local offset
// from universal time, at a moment its time_t can hold.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CivilTime {
public:
    std::int64_t year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the month's length
    int hour = 0;
    int minute = 0;
    int second = 0;

    static bool leap_year(std::int64_t year);
    static int days_in_month(std::int64_t year, int month);
    // Days since 1970-01-01 of a date, and back (negative before 1970).
    static std::int64_t days_from_civil(std::int64_t year, int month, int day);
    static CivilTime from_days(std::int64_t days);
    // 0 for Sunday to 6 for Saturday.
    static int weekday(std::int64_t days);

    // The universal time `seconds` after 1970-01-01 00:00:00, and these fields read as one.
    static CivilTime from_unix_seconds(std::int64_t seconds);
    std::int64_t to_unix_seconds() const;

    // Seconds east of universal time that local clocks show at `seconds`.
    static std::int64_t local_offset(std::int64_t seconds);
    static CivilTime local_from_unix_seconds(std::int64_t seconds);
    // The moment these fields name as a local time, or nullopt for a local time a clock
    // change skips; of a time that comes twice when clocks go back, the earlier.
    std::optional<std::int64_t> local_to_unix_seconds() const;

    // A moment of the years the C library can hold, [first, last], standing in for
    // `seconds`: itself when inside, else the same date and time in a year that starts on
    // the same weekday and has the same length, so that rules like "the last Sunday of
    // March" fall on the same day. Local offsets past 2038 come from this stand-in under a
    // 32-bit time_t, so a change of the zone's rules after 2037 is not seen there.
    static std::int64_t stand_in(std::int64_t seconds, std::int64_t first, std::int64_t last);

    // "YYYY" + date_gap + "MM" + date_gap + "DD" + between + "hh" + time_gap + "mm" +
    // time_gap + "ss", every field with all its digits.
    std::string text(std::string_view date_gap, std::string_view between,
                     std::string_view time_gap) const;

    bool operator==(const CivilTime&) const = default;
};

}  // namespace engine
