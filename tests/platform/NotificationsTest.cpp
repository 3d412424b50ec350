#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/DeviceClock.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/notifications/FileNotifications.hpp"
#include "platform/notifications/RecordingNotifications.hpp"

namespace {

using platform::FileNotifications;
using platform::LocalNotification;
using platform_test::LogCapture;
using platform_test::TempDirectory;

// Everything but id, text and time is fixed, so two calls with the same arguments give equal
// notifications and a reloaded one can be compared whole. The hours count from 08:00 UTC on the
// base day: 24 gives the same time a day later.
LocalNotification reminder(int id, const std::string& text, int hours_from_epoch_day) {
    LocalNotification n;
    n.id = id;
    n.title = "Velmaro";
    n.text = text;
    n.ticker = text;
    n.fire_at = *platform::DeviceClock::parse_iso("2030-06-01T08:00:00Z") +
                std::chrono::hours(hours_from_epoch_day);
    n.small_icon = "star";
    n.small_icon_colour = {0.0f, 0.5f, 0.0f, 1.0f};
    n.large_icon = "app_icon";
    n.vibration_ms = {500, 500, 500, 500, 500, 500};
    n.light = true;
    n.light_colour = {1.0f, 0.0f, 0.0f, 1.0f};
    n.light_on_ms = 1000;
    n.light_off_ms = 1000;
    n.importance = platform::NotificationImportance::max;
    // Quotes and a newline have to be escaped in JSON, so this text comes back unchanged only if
    // it is written and parsed properly.
    n.data = "notification created at 2030-06-01 08:00:00 \"quoted\"\n";
    return n;
}

// Keeps the order of the list, so the tests that compare ids check the order of pending() too.
std::vector<int> ids(const std::vector<LocalNotification>& list) {
    std::vector<int> out;
    for (const auto& n : list) out.push_back(n.id);
    return out;
}

// Sorted because directory_iterator gives entries in no specified order. Folders and stray
// temporary files are listed as well, which is how leftovers show up.
std::vector<std::string> entries_of(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FileNotificationsTest, PendingNotificationsSurviveARestartAndAnIdIsPendingOnce) {
    TempDirectory dir;
    const auto folder = dir.path() / "data";
    LocalNotification later = reminder(1234, "Come back, the city needs you!", 24);
    later.fire_at += std::chrono::milliseconds(750);  // kept to the second
    {
        // The inner scope ends this object before the second one loads, so what the second knows
        // can come only from the file.
        FileNotifications first(folder);
        EXPECT_TRUE(first.pending().empty());
        first.schedule(reminder(1234, "old text", 1));
        first.schedule(reminder(7, "other", 2));
        first.schedule(later);  // replaces the first 1234
        first.cancel(99);       // nothing pending under it: no error
    }
    FileNotifications second(folder);
    LocalNotification expected = later;
    // Saved times drop the fraction: 08:00:00.750 comes back as 08:00:00, so the expected value is
    // floored before comparing.
    expected.fire_at = std::chrono::floor<std::chrono::seconds>(later.fire_at);
    // 7 comes first although 1234 was scheduled before it, so a replaced entry does not hold on to
    // its first place.
    ASSERT_EQ(ids(second.pending()), (std::vector<int>{7, 1234}));
    EXPECT_EQ(second.pending()[0], reminder(7, "other", 2));
    EXPECT_EQ(second.pending()[1], expected);
    second.cancel(1234);
    EXPECT_EQ(ids(FileNotifications(folder).pending()), std::vector<int>{7});
    // No temporary file is left behind.
    EXPECT_EQ(entries_of(folder), std::vector<std::string>{"notifications.json"});
}

TEST(FileNotificationsTest, ADamagedFileIsMovedAsideReportedOnceAndTreatedAsEmpty) {
    LocalNotification good = reminder(1234, "x", 1);
    // Taken from a file the class wrote itself, so the field cases below spoil one thing in an
    // entry that is otherwise accepted.
    nlohmann::json valid_entry;
    {
        TempDirectory scratch;
        FileNotifications(scratch.path()).schedule(good);
        valid_entry =
            nlohmann::json::parse(platform_test::read_file(scratch / "notifications.json"))
                .at("pending")
                .at(0);
    }
    // Works on a copy, leaving valid_entry whole for the next case. The braces around e make a
    // list of one entry.
    auto without = [&](const char* key) {
        auto e = valid_entry;
        e.erase(key);
        return nlohmann::json{{"version", 1}, {"pending", {e}}}.dump();
    };
    auto with = [&](const char* key, nlohmann::json value) {
        auto e = valid_entry;
        e[key] = std::move(value);
        return nlohmann::json{{"version", 1}, {"pending", {e}}}.dump();
    };
    struct Case {
        std::string content;
        std::string reason;
    };
    // Each reason is a fragment looked for in the log line. Entries are counted from 1 in these
    // messages, so the sole entry is entry 1.
    const std::vector<Case> cases = {
        {"", "empty"},
        {"{\"version\": 1, \"pending\": [", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{\"version\": 9, \"pending\": []}", "format version 9"},
        {"{\"version\": 1}", "no \"pending\" list"},
        {without("title"), "entry 1 has no \"title\""},
        {with("id", "1234"), "\"id\" of entry 1 is not a whole number"},
        {with("fire_at", "tomorrow"), "\"fire_at\" of entry 1 is not a UTC date-time"},
        {with("importance", "urgent"), "\"importance\" of entry 1"},
        {with("vibration_ms", {500, -1}), "\"vibration_ms\" of entry 1"},
        {with("light_colour", {1, 0}), "\"light_colour\" of entry 1"},
        {nlohmann::json{{"version", 1}, {"pending", {valid_entry, valid_entry}}}.dump(),
         "id 1234 is pending twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        TempDirectory dir;
        const auto file = dir / "notifications.json";
        platform_test::write_file(file, c.content);
        // Capture starts before the object is made, or a report written during loading would be
        // missed.
        LogCapture log;
        FileNotifications notifications(dir.path());
        EXPECT_TRUE(notifications.pending().empty());
        // Ends the test here when nothing was logged, as lines()[0] below needs a line to exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(file.string() + " is damaged"), std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        // Nothing is lost: the damaged content waits under another name.
        EXPECT_EQ(platform_test::read_file(dir / "notifications.json.damaged"), c.content);
        notifications.schedule(good);
        // The new save has taken the place of the damaged file: a fresh object loads the
        // notification and logs nothing more, so the count stays at one.
        EXPECT_EQ(FileNotifications(dir.path()).pending(), std::vector<LocalNotification>{good});
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(FileNotificationsTest, ThrowsWhenTheFileCannotBeWrittenAndKeepsThePendingOnes) {
    TempDirectory dir;
    FileNotifications notifications(dir.path());
    // Puts a good file on disk before the saves are made to fail.
    notifications.schedule(reminder(1, "kept", 1));
    // A folder where the file goes: the rename cannot happen, as root too. The saved file
    // waits outside meanwhile.
    std::filesystem::rename(dir / "notifications.json", dir / "saved");
    std::filesystem::create_directory(dir / "notifications.json");
    EXPECT_THROW(notifications.schedule(reminder(2, "lost", 1)), std::runtime_error);
    EXPECT_THROW(notifications.cancel(1), std::runtime_error);
    // A failed save leaves the list in memory as it was: 2 was not added and 1 was not removed.
    EXPECT_EQ(ids(notifications.pending()), std::vector<int>{1});
    EXPECT_EQ(entries_of(dir.path()), (std::vector<std::string>{"notifications.json", "saved"}))
        << "a failed save leaves no temporary file behind";
    // remove() deletes a folder only when it is empty, so this would throw if a save had put
    // something inside.
    std::filesystem::remove(dir / "notifications.json");
    std::filesystem::rename(dir / "saved", dir / "notifications.json");
    EXPECT_EQ(ids(FileNotifications(dir.path()).pending()), std::vector<int>{1});
}

// Links planted in the data directory, at the file or where a temporary file of a known
// name would go, are never written through: what they point at stays as it was, and the
// notifications are saved in a file of the game's own.
TEST(FileNotificationsTest, NeverWritesThroughALinkPlantedInTheFolder) {
    TempDirectory elsewhere;
    const std::filesystem::path victim = elsewhere / "victim";
    platform_test::write_file(victim, "not the game's");
    // Does not exist, so a write through a link to it would create it; the last check looks for
    // that.
    const std::filesystem::path nowhere = elsewhere / "created-through-the-link";
    struct Case {
        std::string planted;
        std::filesystem::path target;
    };
    const Case cases[] = {{"notifications.json.tmp", victim},
                          {"notifications.json.tmp", nowhere},
                          {"notifications.json", victim}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted + " -> " + c.target.string());
        TempDirectory dir;
        std::filesystem::create_symlink(c.target, dir / c.planted);
        LogCapture log;  // a link to what is not a notifications file is reported as damaged
        FileNotifications(dir.path()).schedule(reminder(1, "saved", 1));
        // The name now belongs to an ordinary file. In the third case the link itself was
        // replaced, not followed.
        EXPECT_FALSE(std::filesystem::is_symlink(dir / "notifications.json"));
        EXPECT_EQ(ids(FileNotifications(dir.path()).pending()), std::vector<int>{1});
    }
    EXPECT_EQ(platform_test::read_file(victim), "not the game's");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(RecordingNotificationsTest, KeepsOnePerIdAndFailsOnlyTheNextCallWhenAsked) {
    platform::RecordingNotifications notifications;
    notifications.schedule(reminder(1234, "first", 1));
    // The failure is used up by the first cancel, which throws and is not recorded. The second one
    // works, so cancelled() holds 1234 once, not twice.
    notifications.fail_next("no permission to notify");
    EXPECT_THROW(notifications.cancel(1234), std::runtime_error);
    notifications.cancel(1234);
    notifications.schedule(reminder(1234, "second", 2));
    notifications.schedule(reminder(5, "other", 2));
    EXPECT_EQ(notifications.cancelled(), std::vector<int>{1234});
    // Not in order of scheduling: 1234 went in before 5 but is listed after it.
    ASSERT_EQ(ids(notifications.pending()), (std::vector<int>{5, 1234}));
    EXPECT_EQ(notifications.pending()[1].text, "second");
}

}  // namespace
