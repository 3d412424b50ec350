#pragma once
// The device's date-time. A headless run may start it at a chosen moment (--now); it then
// moves with the simulated unscaled time, so a script can play for hours in seconds.

#include <chrono>
#include <optional>
#include <string_view>

namespace platform {

class DeviceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint now();
    // From now on the clock reads `start` plus the engine's unscaled time since this call.
    static void start_at(TimePoint start);
    static void use_real_time() { start_.reset(); }
    // "YYYY-MM-DDTHH:MM:SS" in local time, or with a trailing "Z" in UTC.
    static std::optional<TimePoint> parse_iso(std::string_view text);

private:
    static inline std::optional<TimePoint> start_;
    static inline double start_unscaled_ = 0.0;
};

}  // namespace platform
