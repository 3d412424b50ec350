/*
 * Converts a span of 100 ns ticks to text and back by splitting it into days, hours, minutes,
 * seconds and a seven-digit fraction. Parsing moves a cursor through the text: digits and take
 * advance it past what they match, and the first missing or out-of-range part ends the parse with
 * nullopt. Both directions handle the sign apart from the magnitude.
 */
#include "state/TimeSpanText.hpp"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace velmaro {

namespace {
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

// Reads an unsigned decimal of 1..max_digits digits at `at`.
std::optional<std::int64_t> digits(std::string_view text, std::size_t& at, std::size_t max_digits) {
    std::size_t begin = at;
    std::int64_t value = 0;
    // Stopping at max_digits keeps value far from overflow and leaves further digits to the
    // caller: in "123:00:00" the hours take 12 and the test for a colon then meets 3.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
           at - begin < max_digits) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (at == begin) return std::nullopt;
    return value;
}

// Moves the cursor only on a match, so it can also probe for an optional part.
bool take(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}
}  // namespace

std::string TimeSpanText::format(GameConstants::TimeSpan span) {
    std::int64_t ticks = span.count();
    std::string out;
    // The most negative span has no positive twin: work in unsigned magnitude.
    std::uint64_t magnitude = ticks < 0 ? 0 - static_cast<std::uint64_t>(ticks)
                                        : static_cast<std::uint64_t>(ticks);
    if (ticks < 0) out += '-';
    // A span of 93,784.5 seconds gives 1 day and a rest of 7,384.5 seconds, written as
    // "1.02:03:04.5000000".
    std::uint64_t days = magnitude / kTicksPerDay;
    std::uint64_t rest = magnitude % kTicksPerDay;
    char buffer[64];
    if (days > 0) {
        std::snprintf(buffer, sizeof buffer, "%llu.", static_cast<unsigned long long>(days));
        out += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(rest / kTicksPerHour),
                  static_cast<unsigned long long>(rest % kTicksPerHour / kTicksPerMinute),
                  static_cast<unsigned long long>(rest % kTicksPerMinute / kTicksPerSecond));
    out += buffer;
    if (std::uint64_t fraction = rest % kTicksPerSecond; fraction != 0) {
        std::snprintf(buffer, sizeof buffer, ".%07llu", static_cast<unsigned long long>(fraction));
        out += buffer;
    }
    return out;
}

std::optional<GameConstants::TimeSpan> TimeSpanText::parse(std::string_view text) {
    std::size_t at = 0;
    bool negative = take(text, at, '-');
    // Either "d.hh:mm:ss" or "hh:mm:ss": the first number is days when a point follows it.
    std::size_t first_end = at;
    // Looks ahead with its own cursor: when no point follows, `at` has not moved and the same
    // digits are read again as the hours.
    auto first = digits(text, first_end, 8);
    if (!first) return std::nullopt;
    std::int64_t days = 0;
    if (first_end < text.size() && text[first_end] == '.') {
        days = *first;
        at = first_end + 1;
    }
    auto hours = digits(text, at, 2);
    if (!hours || *hours > 23 || !take(text, at, ':')) return std::nullopt;
    auto minutes = digits(text, at, 2);
    if (!minutes || *minutes > 59 || !take(text, at, ':')) return std::nullopt;
    auto seconds = digits(text, at, 2);
    if (!seconds || *seconds > 59) return std::nullopt;
    std::int64_t fraction = 0;
    if (take(text, at, '.')) {
        std::size_t begin = at;
        auto f = digits(text, at, 7);
        if (!f) return std::nullopt;
        fraction = *f;
        // Scales a short fraction up to ticks: ".5" reads one digit, and six multiplications turn
        // 5 into 5,000,000.
        for (std::size_t n = at - begin; n < 7; ++n) fraction *= 10;
    }
    if (at != text.size()) return std::nullopt;
    // Staying a whole day below the limit leaves room for the time of day, so the sum cannot
    // overflow.
    if (days > std::numeric_limits<std::int64_t>::max() / kTicksPerDay - 1) return std::nullopt;
    std::int64_t ticks = days * kTicksPerDay + *hours * kTicksPerHour + *minutes * kTicksPerMinute +
                         *seconds * kTicksPerSecond + fraction;
    return GameConstants::TimeSpan(negative ? -ticks : ticks);
}

}  // namespace velmaro
