/*
 * Keeps pending notifications and cancelled ids in vectors. Both calls consult fail_if_asked
 * before touching either, so a requested failure leaves them unchanged.
 */
#include "platform/notifications/RecordingNotifications.hpp"

#include <algorithm>
#include <stdexcept>

namespace platform {

void RecordingNotifications::cancel(int id) {
    fail_if_asked();
    cancelled_.push_back(id);
    std::erase_if(pending_, [id](const auto& n) { return n.id == id; });
}

void RecordingNotifications::schedule(const LocalNotification& notification) {
    fail_if_asked();
    // Removing the same id first makes this a replacement and keeps ids unique.
    std::erase_if(pending_, [&](const auto& n) { return n.id == notification.id; });
    pending_.insert(std::upper_bound(pending_.begin(), pending_.end(), notification,
                                     [](const auto& a, const auto& b) { return a.id < b.id; }),
                    notification);
}

void RecordingNotifications::fail_if_asked() {
    if (!failure_) return;
    std::string message = std::move(*failure_);
    // Cleared before the throw, so one request fails one call.
    failure_.reset();
    throw std::runtime_error(message);
}

}  // namespace platform
