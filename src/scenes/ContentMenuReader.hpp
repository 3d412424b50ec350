#pragma once
// Reads menus.json: the data of the menus and their services that the game logic uses but
// never defines, such as the daily reminder's delay and text.

#include "scenes/Content.hpp"
#include "scenes/ContentReader.hpp"

namespace velmaro {

class ContentMenuReader {
public:
    static constexpr int kLongestReminderHours = 7 * 24;
    static constexpr std::size_t kLongestReminderText = 160;

    static DailyReminder read(const ContentReader& root);

private:
    static DailyReminder read_reminder(const ContentReader& r);
};

}  // namespace velmaro
