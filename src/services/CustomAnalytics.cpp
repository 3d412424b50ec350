/*
 * Turns each game event into one call on the analytics service. Every method wraps its call in a
 * lambda and hands it to report(), the single place where success is logged and exceptions are
 * stopped, so callers need no error handling of their own.
 */
#include "services/CustomAnalytics.hpp"

#include <exception>
#include <functional>

#include "platform/Services.hpp"
#include "services/AdsUtility.hpp"

namespace velmaro {

namespace {
// Sends, writes the success line when there is one, and turns any failure into one line.
void report(const std::function<void(platform::AnalyticsService&)>& send,
            const std::string& success_line) {
    try {
        // The service is looked up inside the try block as well, so a failure to obtain it is also
        // caught. The success line follows the send and is therefore skipped when the send throws.
        send(platform::Services::analytics());
        if (!success_line.empty()) AdsUtility::log(success_line);
    } catch (const std::exception& error) {
        AdsUtility::log(std::string("Analytics: Error in Analytics: ") + error.what());
    } catch (...) {
        AdsUtility::log("Analytics: Error in Analytics: unknown error");
    }
}
}  // namespace

void CustomAnalytics::logDesignEvent(const std::string& eventName) {
    // Capturing by reference is sound because report() runs the lambda before it returns.
    report([&](auto& sdk) { sdk.log_event(eventName); }, "Analytics: " + eventName);
}

void CustomAnalytics::logLevelStarted(const std::string& levelNo) {
    report([&](auto& sdk) { sdk.log_event("level_started_" + levelNo); },
           "Analytics: level_started__" + levelNo);
}

void CustomAnalytics::logLevelFailed(const std::string& levelNo) {
    report([&](auto& sdk) { sdk.log_event("level_failed_" + levelNo); },
           "Analytics: level_failed__" + levelNo);
}

void CustomAnalytics::logLevelCompleted(const std::string& levelNo) {
    report([&](auto& sdk) { sdk.log_event("level_completed_" + levelNo); },
           "Analytics: level_completed_" + levelNo);
}

void CustomAnalytics::spent_virtual_currency(const std::string& currency, int amount) {
    // The empty line keeps a successful send silent; a failure is still logged.
    report([&](auto& sdk) { sdk.log_event("spend_virtual_currency", currency, amount); }, "");
}

void CustomAnalytics::earn_virtual_currency(const std::string& currency, int amount) {
    report([&](auto& sdk) { sdk.log_event("earn_virtual_currency", currency, amount); }, "");
}

void CustomAnalytics::upgrade_item(const std::string& name, const std::string& details) {
    report([&](auto& sdk) { sdk.log_event("item_updrade", name, details); }, "");
}

}  // namespace velmaro
