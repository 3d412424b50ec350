#pragma once
// The 64-bit binary date-time of the stored "sysString" and of `gameStartTime`: 100 ns
// ticks since 0001-01-01 00:00:00 UTC, with the top bit as the local-time mark (so a local
// time is a negative number), written as decimal text. A value with the universal-time flag
// instead names the same moment and is read as well.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DeviceClock.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

class DateTimeBinary {
public:
    // A moment as ticks since 0001-01-01 00:00:00 UTC. The system clock cannot hold the
    // whole range (years 1 to 9999), so moments are kept as ticks.
    using Ticks = GameConstants::TimeSpan;

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    static Ticks from_time_point(platform::DeviceClock::TimePoint t);
    // Local-time form of a moment.
    static std::int64_t encode(Ticks moment);
    // The moment, or nullopt for a value no version of the game writes.
    static std::optional<Ticks> decode(std::int64_t value);

    static std::string to_text(std::int64_t value) { return std::to_string(value); }
    // Decimal text of a signed 64-bit number, nothing else; nullopt otherwise.
    static std::optional<std::int64_t> parse_text(std::string_view text);
};

}  // namespace velmaro
