/*
 * Tells the time from one of two sources: the system clock, or, once start_at has pinned a moment,
 * that moment plus the engine's unscaled time since the call. The pinned moment and its unscaled
 * time are static, so every caller sees the same clock. parse_iso checks the text's shape first,
 * then the ranges, then the calendar, and returns nothing on failure rather than a nearby date.
 */
#include "platform/DeviceClock.hpp"

#include <cctype>

#include "engine/core/CivilTime.hpp"
#include "engine/core/Time.hpp"

namespace platform {

namespace {
// The unsigned decimal of exactly `count` digits at `at`, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can
        // be.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

DeviceClock::TimePoint DeviceClock::now() {
    if (!start_) return std::chrono::floor<Ticks>(std::chrono::system_clock::now());
    // Started at 12:00:00 when unscaled time was 5.0, the clock reads 12:00:02.5 at 7.5.
    double elapsed = engine::Time::unscaled_time() - start_unscaled_;
    return *start_ + std::chrono::duration_cast<Ticks>(std::chrono::duration<double>(elapsed));
}

void DeviceClock::start_at(TimePoint start) {
    start_ = start;
    start_unscaled_ = engine::Time::unscaled_time();
}

std::int64_t DeviceClock::to_unix_seconds(TimePoint t) {
    // Floor, not truncation: half a second before 1970 gives -1, not 0.
    return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::optional<DeviceClock::TimePoint> DeviceClock::parse_iso(std::string_view text) {
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    const bool utc = text.size() == kShape.size() + 1 && text.back() == 'Z';
    if (text.size() != kShape.size() && !utc) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] != 'd' && text[i] != kShape[i]) return std::nullopt;
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    // A field with a non-digit comes back as -1, which fails these lower bounds or those on month
    // and day below.
    if (year < kFirstYear || year > kLastYear || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    if (month < 1 || day < 1 || day > engine::CivilTime::days_in_month(year, month)) {
        return std::nullopt;  // 30 February, month 13
    }
    const engine::CivilTime fields{year, month, day, hour, minute, second};
    // A local time skipped by a clock change never happened.
    const std::optional<std::int64_t> seconds =
        utc ? fields.to_unix_seconds() : fields.local_to_unix_seconds();
    if (!seconds) return std::nullopt;
    return TimePoint(std::chrono::seconds(*seconds));
}

}  // namespace platform
