/*
 * Converts between clock time, tick counts and the marked 64-bit form. The two top bits hold the
 * kind and the lower 62 the ticks, so each direction masks one part off.
 */
#include "menus/DateTimeBinary.hpp"

#include <charconv>

namespace velmaro {

namespace {
constexpr std::uint64_t kLocalMark = 0x8000'0000'0000'0000ull;
constexpr std::uint64_t kUniversalFlag = 0x4000'0000'0000'0000ull;
constexpr std::uint64_t kKindBits = kLocalMark | kUniversalFlag;
constexpr std::uint64_t kTicksBits = ~kKindBits;
bool in_range(std::int64_t ticks) { return ticks >= 0 && ticks <= DateTimeBinary::kMaxTicks; }
}  // namespace

DateTimeBinary::Ticks DateTimeBinary::from_time_point(platform::DeviceClock::TimePoint t) {
    return Ticks(kUnixEpochTicks) + t.time_since_epoch();
}

std::int64_t DateTimeBinary::encode(Ticks moment) {
    // The mask clears both kind bits before the local mark is set; zero ticks encode to the
    // smallest 64-bit integer.
    const auto bits = static_cast<std::uint64_t>(moment.count()) & kTicksBits;
    return static_cast<std::int64_t>(bits | kLocalMark);
}

// Local and universal times name the same moment by the same ticks; a value with neither mark
// or with both is no date-time of ours.
std::optional<DateTimeBinary::Ticks> DateTimeBinary::decode(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    const auto kind = bits & kKindBits;
    const auto ticks = static_cast<std::int64_t>(bits & kTicksBits);
    // The range check is still needed after masking, because 62 bits can hold more than kMaxTicks.
    if ((kind != kLocalMark && kind != kUniversalFlag) || !in_range(ticks)) return std::nullopt;
    return Ticks(ticks);
}

std::optional<std::int64_t> DateTimeBinary::parse_text(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // The end check rejects trailing characters, so "12x" fails although from_chars reads 12.
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace velmaro
