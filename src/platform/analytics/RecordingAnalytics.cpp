/*
 * Funnels the three log_event forms into record, which either appends an Entry to the list in call
 * order or, when a failure is armed, throws in its place.
 */
#include "platform/analytics/RecordingAnalytics.hpp"

#include <stdexcept>
#include <utility>

namespace platform {

void RecordingAnalytics::log_event(const std::string& name) { record({name, "", {}}); }

void RecordingAnalytics::log_event(const std::string& name, const std::string& parameter,
                                   const std::string& value) {
    record({name, parameter, value});
}

void RecordingAnalytics::log_event(const std::string& name, const std::string& parameter,
                                   int value) {
    record({name, parameter, value});
}

std::vector<std::string> RecordingAnalytics::names() const {
    std::vector<std::string> out;
    out.reserve(events_.size());
    for (const auto& e : events_) out.push_back(e.name);
    return out;
}

void RecordingAnalytics::record(Entry entry) {
    if (failure_) {
        // The message is moved out and the failure cleared before the throw, so it strikes once
        // and the following call records normally.
        std::string message = std::move(*failure_);
        failure_.reset();
        throw std::runtime_error(message);
    }
    events_.push_back(std::move(entry));
}

}  // namespace platform
