#include "scenes/ContentMenuReader.hpp"

#include <string>

namespace velmaro {

DailyReminder ContentMenuReader::read(const ContentReader& root) {
    root.allow_only({"dailyReminder"});
    return read_reminder(root.field("dailyReminder"));
}

DailyReminder ContentMenuReader::read_reminder(const ContentReader& r) {
    r.allow_only({"hours", "message"});
    DailyReminder reminder;
    reminder.hours = r.field("hours").integer_in(1, kLongestReminderHours);
    const ContentReader message = r.field("message");
    reminder.message = message.non_empty_text();
    // A notification shows one or two lines; anything longer is cut off by the system.
    if (reminder.message.size() > kLongestReminderText) {
        message.fail("longer than " + std::to_string(kLongestReminderText) + " characters");
    }
    return reminder;
}

}  // namespace velmaro
