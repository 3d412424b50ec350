#pragma once
// Analytics on the desktop: every event appended as one JSON line to analytics.jsonl in
// the data directory, {"event":..., "params":{...}, "time": ISO-8601 UTC of the device
// clock}. Each line goes out in one write, so a crash never leaves half an event. The file
// is never written through a symbolic link.

#include <filesystem>
#include <string>

#include "platform/AnalyticsService.hpp"

namespace platform {

class JsonLinesAnalytics final : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // The folder is created at the first event when it is missing.
    explicit JsonLinesAnalytics(std::filesystem::path directory);

    void log_event(const std::string& name) override;
    void log_event(const std::string& name, const std::string& parameter,
                   const std::string& value) override;
    void log_event(const std::string& name, const std::string& parameter, int value) override;

    const std::filesystem::path& path() const { return path_; }

private:
    void append(const std::string& line);

    std::filesystem::path path_;
};

}  // namespace platform
