/*
 * Runs the DailyNotification component in a one-object scene and checks what it hands to the
 * notification service and what it logs. The service, the device clock, the engine time and the
 * log stream are process-wide, so the fixture sets them before each test and puts them back
 * afterwards. A test installs its service first and then calls start_game, which loads the scene
 * and runs the single frame in which the reminder is cancelled and scheduled anew.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestProcess.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "platform/DeviceClock.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/Services.hpp"
#include "platform/notifications/FileNotifications.hpp"
#include "platform/notifications/RecordingNotifications.hpp"
#include "services/DailyNotification.hpp"

namespace velmaro {
namespace {

using Clock = platform::DeviceClock;

// 2026-03-01 08:00:00 UTC.
const Clock::TimePoint kStart{std::chrono::seconds(1'772'352'000)};

class DailyNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        platform::Services::reset();
        engine::Application::set_identity("com.brindlewick.velmaro", "Velmaro");
        platform::DeviceClock::start_at(kStart);
        // Keeps the log off stderr during the test. The lines are still collected in log_, which
        // the assertions read.
        engine::Log::set_stream(nullptr);
    }
    void TearDown() override {
        // The engine goes first, so that its scene is torn down while the services and the clock
        // are still those of the test.
        engine_.reset();
        engine::Log::set_stream(stderr);
        platform::DeviceClock::use_real_time();
        platform::Services::reset();
        engine::Time::reset();
    }

    // One start of the game, as far as the reminder is concerned.
    void start_game(int hours, const std::string& text) {
        // On a repeated start the new engine is built before the assignment destroys the old one,
        // so for a moment both exist.
        engine_ = std::make_unique<engine::Engine>();
        // Hours and text are captured by value, because the engine keeps this builder and the
        // reference to the caller's string could dangle.
        engine_->register_scene("S", [hours, text](engine::Scene& s) {
            auto& reminder = s.create_object("Reminder").add_component<DailyNotification>();
            // Set while the scene is being built, so the values are in place before the first
            // frame runs.
            reminder.Hours = hours;
            reminder.MessageText = text;
        });
        engine_->load_scene_now("S");
        engine_->frame(1.0f / 60.0f);
    }
    std::vector<std::string> notification_lines() const {
        std::vector<std::string> out;
        for (const auto& l : log_.lines()) {
            // Only lines that begin with the prefix count, so other output of the engine does not
            // disturb the exact comparisons below.
            if (l.rfind("Notification: ", 0) == 0) out.push_back(l);
        }
        return out;
    }

    std::unique_ptr<engine::Engine> engine_;
    // Declared after engine_ and therefore destroyed before it, which is harmless only because
    // TearDown has already emptied engine_.
    platform_test::LogCapture log_;
};

TEST_F(DailyNotificationTest, SchedulesOneReminderWithEveryParameter) {
    auto notifications = std::make_shared<platform::RecordingNotifications>();
    platform::Services::set_notifications(notifications);
    start_game(24, "Come back for your coins!");
    // The old reminder is cancelled under the same id that the new one gets. That is what keeps
    // repeated starts from piling up reminders.
    EXPECT_EQ(notifications->cancelled(), std::vector<int>{1234});
    ASSERT_EQ(notifications->pending().size(), 1u);
    const platform::LocalNotification& n = notifications->pending().front();
    EXPECT_EQ(n.id, 1234);
    // The clock may have moved on since the reminder was made, so the rest can be a little under
    // 24 hours but not over. A delay of 10 ms leaves 23:59:59.99.
    const auto due = n.fire_at - platform::DeviceClock::now();
    EXPECT_GT(due, std::chrono::hours(24) - std::chrono::seconds(1));
    EXPECT_LE(due, std::chrono::hours(24));
    EXPECT_EQ(n.title, "Velmaro");
    EXPECT_EQ(n.text, "Come back for your coins!");
    EXPECT_EQ(n.ticker, "Come back for your coins!");
    EXPECT_TRUE(n.sound);
    EXPECT_EQ(n.vibration_ms, (std::vector<int>{500, 500, 500, 500, 500, 500}));
    EXPECT_TRUE(n.light);
    EXPECT_EQ(n.light_colour, (platform::NotificationColour{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(n.light_on_ms, 1000);
    EXPECT_EQ(n.light_off_ms, 1000);
    EXPECT_EQ(n.small_icon, "star");
    EXPECT_EQ(n.small_icon_colour, (platform::NotificationColour{0.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(n.large_icon, "app_icon");
    EXPECT_FALSE(n.exact);
    EXPECT_EQ(n.importance, platform::NotificationImportance::max);
    EXPECT_FALSE(n.repeat_daily);
    // Compared only up to the first digit of the day, so the rest of the time stamp is left open.
    EXPECT_EQ(n.data.rfind("notification created at 2026-03-0", 0), 0u) << n.data;
    EXPECT_EQ(notification_lines(),
              (std::vector<std::string>{"Notification: Daily Notification Canceled.",
                                        "Notification: Scheduled Success."}));
}

TEST_F(DailyNotificationTest, ThreeStartsLeaveOneReminderDueAfterTheLast) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("velmaro-reminder-" + test_process::id());
    std::filesystem::remove_all(dir);
    // The starts fall at 0, 5 and 10 hours. The last replaces the others, so the one reminder left
    // is due at 10 + 24 = 34 hours.
    for (int start = 0; start < 3; ++start) {
        // Each start is a new run reading what the last one left in the data directory.
        platform::Services::set_notifications(std::make_shared<platform::FileNotifications>(dir));
        platform::DeviceClock::start_at(kStart + std::chrono::hours(5 * start));
        start_game(24, "Reminder");
    }
    // A fresh object on the same directory, so the check sees what was stored on disk and not the
    // memory of the last service.
    platform::FileNotifications stored(dir);
    ASSERT_EQ(stored.pending().size(), 1u);
    EXPECT_EQ(stored.pending().front().fire_at, kStart + std::chrono::hours(10 + 24));
    std::filesystem::remove_all(dir);
}

TEST_F(DailyNotificationTest, FailuresAreLoggedAndTheGameGoesOn) {
    // The lines must match in full and in order. A failed cancel ends the attempt, so its case
    // expects one line and no sign of a schedule.
    struct Case {
        const char* name;
        bool fail_cancel;
        std::vector<std::string> lines;
        std::size_t pending;
    };
    const std::vector<Case> cases = {
        {"cancel fails", true, {"Notification: Exception in Scheduling...no such service"}, 0},
        {"schedule fails",
         false,
         {"Notification: Daily Notification Canceled.",
          "Notification: Exception in Creating...no such service"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One capture serves both cases, so the lines of the first must go before the second
        // starts.
        log_.clear();
        auto notifications = std::make_shared<platform::RecordingNotifications>();
        platform::Services::set_notifications(notifications);
        if (c.fail_cancel) {
            // Cancelling is the first call the reminder makes, so the prepared failure strikes
            // there.
            notifications->fail_next("no such service");
        } else {
            // Let the cancel through, then fail the schedule.
            struct FailingSchedule final : platform::LocalNotifications {
                std::shared_ptr<platform::RecordingNotifications> inner;
                void cancel(int id) override { inner->cancel(id); }
                // Throws without reaching the recorder, so its pending list stays empty.
                void schedule(const platform::LocalNotification&) override {
                    throw std::runtime_error("no such service");
                }
            };
            auto failing = std::make_shared<FailingSchedule>();
            failing->inner = notifications;
            platform::Services::set_notifications(failing);
        }
        // The component has to catch the service's exception itself, since one that escaped the
        // frame would end the game.
        EXPECT_NO_THROW(start_game(24, "Reminder"));
        EXPECT_EQ(notification_lines(), c.lines);
        EXPECT_EQ(notifications->pending().size(), c.pending);
    }
}

}  // namespace
}  // namespace velmaro
