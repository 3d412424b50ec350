#pragma once
// The device's date-time. A headless run may start it at a chosen moment (--now); it then
// moves with the simulated unscaled time, so a script can play for hours in seconds.
// Moments are counted in 100 ns ticks, as the stored date-times are: every moment from the
// year 1 to 9999 fits, where the system clock's nanoseconds end in 2262.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string_view>

namespace platform {

class DeviceClock {
public:
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, Ticks>;
    // The years a date-time given to the game may name.
    static constexpr int kFirstYear = 1970;
    static constexpr int kLastYear = 9999;

    static TimePoint now();
    // From now on the clock reads `start` plus the engine's unscaled time since this call.
    static void start_at(TimePoint start);
    static void use_real_time() { start_.reset(); }
    // "YYYY-MM-DDTHH:MM:SS" in local time, or with a trailing "Z" in UTC: a real date and
    // time of the years kFirstYear to kLastYear, every field with all its digits.
    static std::optional<TimePoint> parse_iso(std::string_view text);
    // Whole seconds since 1970 (in 64 bits: a time_t may end in 2038).
    static std::int64_t to_unix_seconds(TimePoint t);

private:
    static inline std::optional<TimePoint> start_;
    static inline double start_unscaled_ = 0.0;
};

}  // namespace platform
