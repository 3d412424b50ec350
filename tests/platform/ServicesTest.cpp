/*
 * Checks the shared access point to the platform services: what it hands out by default, how a
 * service is replaced and when events arrive. Its state is common to the whole process, so the
 * fixture resets it around each test. Web answers and ad events are delivered by Services::poll(),
 * not inside the call that asks for them, so the polling test looks both before and after it. The
 * data directory comes from an explicit setting or from environment variables, and the headless
 * defaults write their files there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Time.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/Services.hpp"
#include "platform/analytics/JsonLinesAnalytics.hpp"
#include "platform/analytics/RecordingAnalytics.hpp"
#include "platform/notifications/FileNotifications.hpp"
#include "platform/web/HeadlessWebService.hpp"

namespace {

using platform::Services;
using platform_test::EnvironmentVariable;

class ServicesTest : public ::testing::Test {
protected:
    // Reset before as well as after, so a test neither inherits a service nor leaves one to the
    // tests that follow.
    void SetUp() override {
        engine::Time::reset();
        Services::reset();
    }
    void TearDown() override { Services::reset(); }
};

TEST_F(ServicesTest, GivesWorkingStandInsWithoutSetUp) {
    auto& analytics = dynamic_cast<platform::RecordingAnalytics&>(Services::analytics());
    Services::analytics().log_event("MainMenu_Scene_Start");
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"MainMenu_Scene_Start"});
    EXPECT_EQ(&Services::analytics(), &analytics) << "one stand-in per run";

    EXPECT_FALSE(Services::web().reachable());
    EXPECT_NO_THROW(Services::notifications().cancel(1234));
    // Both ad services are the one simulated network that scripts steer.
    auto& network = Services::simulated_ads();
    // Both sides are compared as the same base type, because the two base parts of one network may
    // lie at different addresses.
    EXPECT_EQ(static_cast<platform::AdMediation*>(&network), &Services::ad_mediation());
    EXPECT_EQ(static_cast<platform::MobileAds*>(&network), &Services::mobile_ads());
}

TEST_F(ServicesTest, PollDeliversTheEventsOfTheServicesOfThisRun) {
    auto web = std::make_shared<platform::HeadlessWebService>();
    Services::set_web(web);
    web->set_reachable(true);
    web->set_text("https://example.com/policy.txt", "Policy");
    auto answer = Services::web().get_text("https://example.com/policy.txt");

    // As the consent dialog does: a load asked for from the initialisation handler.
    int initialised = 0;
    // Replaces the network before ads is taken, so that the reference is to the one that stays in
    // use.
    Services::set_simulated_ads(std::make_shared<platform::SimulatedAdNetwork>());
    auto& ads = Services::ad_mediation();
    // sub has to live through the polls: dropping it would end the subscription.
    auto sub = ads.initialization_succeeded().subscribe([&] {
        ++initialised;
        Services::ad_mediation().load_rewarded_video(platform::AdMediation::kRewardedVideo);
    });
    ads.start(true);
    EXPECT_FALSE(answer.ready());
    EXPECT_EQ(initialised, 0);
    // Raises the initialisation, and the handler asks for a load during this very poll. Were the
    // network polled once for each of its two interfaces, the load could already land here and the
    // check for not ready would fail.
    Services::poll();
    ASSERT_TRUE(answer.ready());
    EXPECT_EQ(answer.value().text, "Policy");
    EXPECT_EQ(initialised, 1);
    // One network serving both kinds is polled once a frame: the load lands a frame later.
    EXPECT_FALSE(ads.is_rewarded_video_ready(platform::AdMediation::kRewardedVideo));
    Services::poll();
    EXPECT_TRUE(ads.is_rewarded_video_ready(platform::AdMediation::kRewardedVideo));
}

TEST_F(ServicesTest, SimulatedAdsAreRefusedWhenTheRunServesOthers) {
    struct OtherAds final : platform::AdMediation {
        void start(bool) override {}
        bool started() const override { return false; }
        bool is_interstitial_ready(int) const override { return false; }
        void show_interstitial(int) override {}
        void load_rewarded_video(int) override {}
        bool is_rewarded_video_ready(int) const override { return false; }
        void show_rewarded_video(int) override {}
        void show_banner(int) override {}
        void hide_banner(int) override {}
        std::string large_banner_unit() const override { return "other"; }
    };
    // Only the mediation is replaced, and that is enough for simulated_ads() to refuse with a
    // logic_error.
    Services::set_ad_mediation(std::make_shared<OtherAds>());
    EXPECT_EQ(Services::ad_mediation().large_banner_unit(), "other");
    EXPECT_THROW(Services::simulated_ads(), std::logic_error);
}

TEST_F(ServicesTest, DataDirectoryComesFromTheSettingThenXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string set;
        std::string expected;
    };
    // A relative or unset XDG_DATA_HOME falls back to .local/share under HOME. An explicit setting
    // wins over both and is used as it stands, with no folder name added.
    const std::vector<Case> cases = {
        {"/xdg", "/home/p", "", "/xdg/velmaro"},
        {"", "/home/p", "", "/home/p/.local/share/velmaro"},
        {"relative", "/home/p", "", "/home/p/.local/share/velmaro"},
        {nullptr, "/home/p", "", "/home/p/.local/share/velmaro"},
        {"/xdg", "/home/p", "/chosen/dir", "/chosen/dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both variables are put back at the end of each round, before the next case sets its own.
        EnvironmentVariable xdg("XDG_DATA_HOME", c.xdg);
        EnvironmentVariable home("HOME", c.home);
        Services::set_data_directory(c.set);
        EXPECT_EQ(Services::data_directory(), std::filesystem::path(c.expected));
    }
}

TEST_F(ServicesTest, HeadlessDefaultsKeepTheirFilesInTheDataDirectory) {
    platform_test::TempDirectory dir;
    // Set before the defaults are installed, so that their files land in the temporary folder.
    Services::set_data_directory(dir.path());
    int quits = 0;
    Services::use_headless_defaults([&] { ++quits; });

    Services::analytics().log_event("GamePlay_Scene_Start");
    // Read while the service is still in use: the event must be in the file by the time
    // log_event() returns.
    EXPECT_NE(platform_test::read_file(dir / "analytics.jsonl").find("GamePlay_Scene_Start"),
              std::string::npos);
    platform::LocalNotification n;
    n.id = 1234;
    Services::notifications().schedule(n);
    EXPECT_TRUE(std::filesystem::exists(dir / "notifications.json"));
    EXPECT_FALSE(Services::web().reachable());
    EXPECT_NO_THROW(Services::simulated_ads().set_rewarded_ready(true));

    platform_test::LogCapture log;
    Services::device().showToast("hello");
    Services::device().showExitDialog();
    // The yes answer is what quits: the count would be 2 if showing the dialog quit too.
    Services::device().exit_dialog_yes();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(log.count_containing("Toast: hello"), 1u);
}

}  // namespace
