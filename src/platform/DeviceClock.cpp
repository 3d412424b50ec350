#include "platform/DeviceClock.hpp"

#include <cstdio>
#include <ctime>
#include <string>

#include "engine/Time.hpp"

namespace platform {

DeviceClock::TimePoint DeviceClock::now() {
    if (!start_) return std::chrono::system_clock::now();
    double elapsed = engine::Time::unscaled_time() - start_unscaled_;
    return *start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                         std::chrono::duration<double>(elapsed));
}

void DeviceClock::start_at(TimePoint start) {
    start_ = start;
    start_unscaled_ = engine::Time::unscaled_time();
}

std::optional<DeviceClock::TimePoint> DeviceClock::parse_iso(std::string_view text) {
    std::string s(text);
    std::tm tm{};
    char zone = 0;
    int consumed = 0;
    int fields = std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n%c", &tm.tm_year, &tm.tm_mon,
                             &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &consumed, &zone);
    bool utc = fields == 7 && zone == 'Z' && static_cast<std::size_t>(consumed) + 1 == s.size();
    bool local = fields == 6 && static_cast<std::size_t>(consumed) == s.size();
    if (!utc && !local) return std::nullopt;
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60) {
        return std::nullopt;
    }
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    std::time_t t = utc ? timegm(&tm) : std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace platform
