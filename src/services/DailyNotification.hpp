#pragma once
// The daily reminder: every start replaces the game's one pending local notification with
// a fresh one due `Hours` later, so a player who stays away is reminded once.

#include <string>

#include "engine/core/Component.hpp"
#include "platform/LocalNotifications.hpp"

namespace velmaro {

class DailyNotification : public engine::Component {
public:
    static constexpr int kNotificationId = 1234;

    int Hours = 24;
    std::string MessageText;

    void start() override;

    // The reminder as scheduled at `now`.
    platform::LocalNotification Build(platform::DeviceClock::TimePoint now) const;

private:
    void Schedule();
};

}  // namespace velmaro
