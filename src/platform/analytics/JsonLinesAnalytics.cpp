/*
 * Turns analytics events into lines of JSON and appends them to one file. The log_event overloads
 * differ just in the params object they build; line_for then wraps it with name and time, and
 * append does the disk work. The object keeps nothing but the path: the file is opened and closed
 * for each event. Failures reach the caller as std::runtime_error.
 */
#include "platform/analytics/JsonLinesAnalytics.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/core/CivilTime.hpp"
#include "platform/DeviceClock.hpp"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

std::string utc_now() {
    auto now = DeviceClock::now();
    auto whole = std::chrono::floor<std::chrono::seconds>(now);
    // Flooring to the second first keeps this remainder within 0 to 999, even for times before
    // 1970, so it fits three digits: 7 ms prints as ".007Z".
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - whole).count();
    const auto fields = engine::CivilTime::from_unix_seconds(DeviceClock::to_unix_seconds(whole));
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms));
    return fields.text("-", "T", ":") + millis;
}

std::string line_for(const std::string& name, Json params) {
    // The ordered JSON type writes the keys in the order given here. Line breaks inside strings
    // are escaped by dump, so the one added at the end is the line's only one.
    Json event = {{"event", name}, {"params", std::move(params)}, {"time", utc_now()}};
    // Bytes that are not UTF-8 become U+FFFD rather than losing the whole event.
    return event.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path directory)
    : path_(std::move(directory) / kFileName) {}

void JsonLinesAnalytics::log_event(const std::string& name) {
    append(line_for(name, Json::object()));
}

void JsonLinesAnalytics::log_event(const std::string& name, const std::string& parameter,
                                   const std::string& value) {
    append(line_for(name, Json{{parameter, value}}));
}

void JsonLinesAnalytics::log_event(const std::string& name, const std::string& parameter,
                                   int value) {
    append(line_for(name, Json{{parameter, value}}));
}

void JsonLinesAnalytics::append(const std::string& line) {
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    if (error) {
        throw std::runtime_error("cannot create the folder " + path_.parent_path().string() +
                                 " for " + kFileName + ": " + error.message());
    }
    // Never through a symbolic link: one planted here would have the game append to, or
    // create, a file of someone else's choosing.
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Saved at once, because building the message below may change errno.
        const int failure = errno;
        throw std::runtime_error("cannot open " + path_.string() + ": " +
                                 (failure == ELOOP ? "it is a symbolic link, not a file of ours"
                                                   : std::strerror(failure)));
    }
    std::size_t written = 0;
    int failure = 0;
    while (written < line.size()) {
        ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno; treating it as EIO keeps the loop from spinning
            // forever.
            failure = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // A failing close is reported too, but an earlier write error takes precedence.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        throw std::runtime_error("cannot write to " + path_.string() + ": " +
                                 std::strerror(failure));
    }
}

}  // namespace platform
