#pragma once
// Analytics kept in memory, for tests and as the default when a run sets none. fail_next
// makes the next call throw instead of recording, as a failing SDK would.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/AnalyticsService.hpp"

namespace platform {

class RecordingAnalytics final : public AnalyticsService {
public:
    struct Entry {
        std::string name;
        std::string parameter;                                 // "" when none
        std::variant<std::monostate, std::string, int> value;  // monostate when none
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    void log_event(const std::string& name) override;
    void log_event(const std::string& name, const std::string& parameter,
                   const std::string& value) override;
    void log_event(const std::string& name, const std::string& parameter, int value) override;

    const std::vector<Entry>& events() const { return events_; }
    std::vector<std::string> names() const;
    void clear() { events_.clear(); }
    // The next call throws std::runtime_error(message) and records nothing.
    void fail_next(std::string message) { failure_ = std::move(message); }

private:
    void record(Entry entry);

    std::vector<Entry> events_;
    std::optional<std::string> failure_;
};

}  // namespace platform
