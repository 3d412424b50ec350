#pragma once
// Local notifications on the desktop: the pending ones kept in notifications.json in the
// data directory, so that a later run sees what an earlier one scheduled. Every change
// rewrites the file atomically (a new temporary file of a unique name beside it, then
// rename), so a symbolic link planted in the folder is never written through. A damaged
// file is reported in one log line, moved aside so nothing is lost, and treated as holding
// nothing.
// Fire times are kept to the second.

#include <filesystem>
#include <vector>

#include "platform/LocalNotifications.hpp"

namespace platform {

class FileNotifications final : public LocalNotifications {
public:
    static constexpr const char* kFileName = "notifications.json";

    // Nothing is read before the first call; the folder is created at the first save.
    explicit FileNotifications(std::filesystem::path directory);

    void cancel(int id) override;
    void schedule(const LocalNotification& notification) override;

    // Ordered by id.
    const std::vector<LocalNotification>& pending();
    const std::filesystem::path& path() const { return path_; }

private:
    void load_once();
    void save(const std::vector<LocalNotification>& pending) const;

    std::filesystem::path path_;
    bool loaded_ = false;
    bool keep_damaged_file_ = false;  // could not move it aside: never write over it
    std::vector<LocalNotification> pending_;
};

}  // namespace platform
