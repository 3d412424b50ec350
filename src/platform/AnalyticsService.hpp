#pragma once
// The analytics SDK as the game sees it: events by name, with no parameter or one named
// string or integer parameter. Implementations throw std::exception (with a message
// naming what went wrong) on any failure; the game's analytics facade catches it.

#include <string>

namespace platform {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void log_event(const std::string& name) = 0;
    virtual void log_event(const std::string& name, const std::string& parameter,
                           const std::string& value) = 0;
    virtual void log_event(const std::string& name, const std::string& parameter, int value) = 0;
};

}  // namespace platform
