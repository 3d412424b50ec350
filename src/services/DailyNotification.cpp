/*
 * Replaces the pending reminder on start: cancel the old one, build a new one from the current
 * time, hand it to the notification service. Build only fills in a value from the given time and
 * the component's fields, so it can be called without scheduling anything.
 */
#include "services/DailyNotification.hpp"

#include <cstdint>
#include <exception>

#include "engine/core/Application.hpp"
#include "engine/core/CivilTime.hpp"
#include "engine/core/Log.hpp"
#include "platform/DeviceClock.hpp"
#include "platform/Services.hpp"

namespace velmaro {

namespace {
constexpr int kVibrationSteps = 6;
constexpr int kVibrationStepMs = 500;
constexpr int kLightMs = 1000;

std::string local_date_time(platform::DeviceClock::TimePoint t) {
    const std::int64_t seconds = platform::DeviceClock::to_unix_seconds(t);
    return engine::CivilTime::local_from_unix_seconds(seconds).text("-", " ", ":");
}
}  // namespace

// The cancel comes first because old and new share one id. If it throws, Schedule is skipped;
// Schedule catches its own exceptions, so its failures don't reach this handler.
void DailyNotification::start() {
    try {
        platform::Services::notifications().cancel(kNotificationId);
        engine::Log::write("Notification: Daily Notification Canceled.");
        Schedule();
    } catch (const std::exception& error) {
        engine::Log::write(std::string("Notification: Exception in Scheduling...") + error.what());
    }
}

void DailyNotification::Schedule() {
    try {
        platform::Services::notifications().schedule(Build(platform::DeviceClock::now()));
        engine::Log::write("Notification: Scheduled Success.");
    } catch (const std::exception& error) {
        engine::Log::write(std::string("Notification: Exception in Creating...") + error.what());
    }
}

platform::LocalNotification DailyNotification::Build(platform::DeviceClock::TimePoint now) const {
    platform::LocalNotification n;
    n.id = kNotificationId;
    // Counted in elapsed hours: with Hours at 24, a start at 18:30 is due 24 hours later, which is
    // another local time if the clocks change in between.
    n.fire_at = now + std::chrono::hours(Hours);
    n.title = engine::Application::product_name();
    n.text = MessageText;
    n.ticker = MessageText;
    n.sound = true;
    // Six equal entries of 500 ms, 3 seconds in all.
    n.vibration_ms.assign(kVibrationSteps, kVibrationStepMs);
    n.light = true;
    n.light_colour = {1.0f, 0.0f, 0.0f, 1.0f};
    n.light_on_ms = kLightMs;
    n.light_off_ms = kLightMs;
    n.small_icon = "star";
    n.small_icon_colour = {0.0f, 0.5f, 0.0f, 1.0f};
    n.large_icon = "app_icon";
    n.exact = false;
    n.importance = platform::NotificationImportance::max;
    // The notification doesn't repeat by itself; the next one comes from the next start.
    n.repeat_daily = false;
    n.data = "notification created at " + local_date_time(now);
    return n;
}

}  // namespace velmaro
