#pragma once
// The game's analytics door: one service event per call, a debug line on success, and every
// failure swallowed so that analytics never disturbs play.

#include <string>

namespace velmaro {

class CustomAnalytics {
public:
    static void logDesignEvent(const std::string& eventName);
    static void logLevelStarted(const std::string& levelNo);
    static void logLevelFailed(const std::string& levelNo);
    static void logLevelCompleted(const std::string& levelNo);
    static void spent_virtual_currency(const std::string& currency, int amount);
    static void earn_virtual_currency(const std::string& currency, int amount);
    static void upgrade_item(const std::string& name, const std::string& details);
};

}  // namespace velmaro
