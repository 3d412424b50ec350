#pragma once
// The local-notification package: at most one pending notification per id. Both
// operations throw std::exception with a clear message when they fail; the caller decides
// what to log.

#include <chrono>
#include <string>
#include <vector>

#include "platform/DeviceClock.hpp"

namespace platform {

struct NotificationColour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    friend bool operator==(const NotificationColour&, const NotificationColour&) = default;
};

enum class NotificationImportance { low, normal, high, max };

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string text;
    std::string ticker;  // read out by accessibility services; usually the text
    DeviceClock::TimePoint fire_at;
    bool repeat_daily = false;
    bool exact = false;  // false: the system may batch it with others

    std::string small_icon;  // a drawable of the package, e.g. "star"
    NotificationColour small_icon_colour;
    std::string large_icon;  // a drawable of the application, e.g. "app_icon"

    bool sound = true;              // the system's default notification sound
    std::vector<int> vibration_ms;  // pattern steps; empty: no vibration
    bool light = false;
    NotificationColour light_colour;
    int light_on_ms = 0;
    int light_off_ms = 0;
    NotificationImportance importance = NotificationImportance::normal;

    std::string data;  // handed back to the game when the player opens it

    friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    // Nothing pending under `id` is not an error.
    virtual void cancel(int id) = 0;
    // Replaces whatever was pending under the same id.
    virtual void schedule(const LocalNotification& notification) = 0;
};

}  // namespace platform
