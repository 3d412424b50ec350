// The date-time texts against any text: --now's ISO form reads only as a real moment of the
// years 1970 to 9999 that prints back as the same text, and the stored "sysString" number
// reads back from the text it is written as, and decodes only to a moment of the stored range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "menus/DateTimeBinary.hpp"
#include "platform/DeviceClock.hpp"

namespace {
std::string printed(platform::DeviceClock::TimePoint t, bool utc) {
    // The C library as a second opinion: the fuzzers are built natively, with a 64-bit time_t.
    static_assert(sizeof(std::time_t) >= 8);
    const auto seconds = static_cast<std::time_t>(platform::DeviceClock::to_unix_seconds(t));
    std::tm tm{};
    if (utc) {
        gmtime_r(&seconds, &tm);
    } else {
        localtime_r(&seconds, &tm);
    }
    char text[40];
    std::strftime(text, sizeof text, utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto moment = platform::DeviceClock::parse_iso(text)) {
        const bool utc = !text.empty() && text.back() == 'Z';
        if (printed(*moment, utc) != text) std::abort();
        const auto ticks = velmaro::DateTimeBinary::from_time_point(*moment);
        if (ticks.count() < 0 || ticks.count() > velmaro::DateTimeBinary::kMaxTicks) std::abort();
    }
    if (auto value = velmaro::DateTimeBinary::parse_text(text)) {
        if (velmaro::DateTimeBinary::parse_text(velmaro::DateTimeBinary::to_text(*value)) !=
            value) {
            std::abort();
        }
        if (auto moment = velmaro::DateTimeBinary::decode(*value)) {
            if (velmaro::DateTimeBinary::decode(velmaro::DateTimeBinary::encode(*moment)) !=
                moment) {
                std::abort();
            }
        }
    }
    return 0;
}
