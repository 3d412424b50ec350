#pragma once
// Local notifications kept in memory, for tests and as the default when a run sets none.
// fail_next makes the next call throw instead of acting, as a failing package would.

#include <optional>
#include <string>
#include <vector>

#include "platform/LocalNotifications.hpp"

namespace platform {

class RecordingNotifications final : public LocalNotifications {
public:
    void cancel(int id) override;
    void schedule(const LocalNotification& notification) override;

    // Ordered by id.
    const std::vector<LocalNotification>& pending() const { return pending_; }
    // Every id cancel was called with, in order, whether or not something was pending.
    const std::vector<int>& cancelled() const { return cancelled_; }
    // The next call throws std::runtime_error(message) and changes nothing.
    void fail_next(std::string message) { failure_ = std::move(message); }

private:
    void fail_if_asked();

    std::vector<LocalNotification> pending_;
    std::vector<int> cancelled_;
    std::optional<std::string> failure_;
};

}  // namespace platform
