// The ads test screen, opened as --ads-demo opens it: each button's ad, the analytics it
// sends in order with their log lines, and the rewarded video's listener.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/PlayedLevelKit.hpp"
#include "platform/AdMediation.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/Services.hpp"
#include "platform/analytics/RecordingAnalytics.hpp"

namespace velmaro {
namespace {

using platform::AdKind;
using platform::AdMediation;

// Opens the demo screen on top of the played-level fixture, with a recorder as the analytics
// service and a capture of the log. Every test begins with open_demo, which creates the game.
class DemoTest : public played_level::PlayedLevel {
protected:
    // The order matters: the analytics recorder is installed before the game exists, and the
    // consent is stored between construction and start, because the preferences belong to the game
    // and the ads begin with the answer found there. Passing nullopt leaves the key unwritten, as
    // for a player who has not answered yet.
    void open_demo(std::optional<int> consent) {
        platform::Services::set_analytics(analytics_);
        GameOptions options;
        options.data_dir = dir_;
        options.content_dir = ContentLoader::default_directory();
        options.ads_demo = true;
        game_ = std::make_unique<Game>(options);
        if (consent) game_->preferences().set_int("ConsentValue", *consent);
        game_->start();
        frames(3);  // the ads start and bring their first video
    }
    platform::SimulatedAdNetwork& ads() { return platform::Services::simulated_ads(); }
    // The log's lines that contain `part`, in their order.
    std::vector<std::string> lines_with(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& line : log_.lines()) {
            // Matches anywhere in the line, not just at its start.
            if (line.find(part) != std::string::npos) found.push_back(line);
        }
        return found;
    }

    // Shared with the platform services, so the test can read the recorded names while the game is
    // still reporting to the same object.
    std::shared_ptr<platform::RecordingAnalytics> analytics_ =
        std::make_shared<platform::RecordingAnalytics>();
    platform_test::LogCapture log_;
};

TEST_F(DemoTest, TheScreenStandsAloneWithItsFourButtons) {
    open_demo(2);
    EXPECT_TRUE(screen_is("ads-demo"));
    EXPECT_FALSE(screen_is("main-menu"));
    for (const char* b :
         {"Demo.showInter", "Demo.showRewarded", "Demo.showBanner", "Demo.showLargeBanner"}) {
        EXPECT_TRUE(pressable(b)) << b;
    }
    // In these tests a stored 2 stands for consent given and a stored 1 for consent declined.
    EXPECT_EQ(ads().user_consent(), true) << "the stored answer starts the ads here too";
}

TEST_F(DemoTest, TheInterstitialButtonSendsTheTestEventsInOrder) {
    open_demo(2);
    // Drops what the start logged, so that the exact list below holds the lines of this click
    // alone.
    log_.clear();
    click("Demo.showInter");
    // Has to stop the test on failure, because the next lines dereference the optional.
    ASSERT_TRUE(ads().showing().has_value());
    EXPECT_EQ(ads().showing()->kind, AdKind::interstitial);
    EXPECT_EQ(ads().showing()->placement, AdMediation::kLevelInterstitial);
    EXPECT_EQ(analytics_->names(),
              (std::vector<std::string>{"AdShown", "level_started_1", "level_failed_1",
                                        "level_completed_1", "TestEvent"}));
    // The log text is checked apart from the event names, as the two differ: the event
    // level_started_1 is logged as level_started__1, with two underscores.
    EXPECT_EQ(lines_with("Harkelby : "),
              (std::vector<std::string>{
                  "Harkelby : Showing Normal Ad from Mediation.", "Harkelby : Analytics: AdShown",
                  "Harkelby : Analytics: level_started__1", "Harkelby : Analytics: level_failed__1",
                  "Harkelby : Analytics: level_completed_1", "Harkelby : Analytics: TestEvent"}));
}

TEST_F(DemoTest, TheRewardedVideoReachesTheScreenAndTheBannersShow) {
    open_demo(1);
    click("Demo.showRewarded");
    ASSERT_TRUE(ads().showing().has_value());
    EXPECT_EQ(ads().showing()->kind, AdKind::rewarded_video);
    // Plays the video to its end on the simulated network. The screen's listener is checked one
    // frame later.
    ASSERT_TRUE(ads().finish());
    frames(1);
    EXPECT_EQ(log_.count_containing("Demo: rewarded video watched to the end"), 1u);

    click("Demo.showBanner");
    frames(1);
    EXPECT_TRUE(ads().banner_visible(AdMediation::kSmallBanner));
    click("Demo.showLargeBanner");
    frames(1);
    const auto banners = ads().large_banners();
    // Stops the test here if there is no banner, since banners[0] would then read past the end.
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].request.extras.count("npa"), 1u) << "declined: non-personalised";
    EXPECT_TRUE(analytics_->names().empty()) << "only the interstitial button reports";
}

TEST_F(DemoTest, WithoutAnAnswerNothingIsServed) {
    open_demo(std::nullopt);
    EXPECT_FALSE(ads().started());
    click("Demo.showInter");
    click("Demo.showRewarded");
    frames(1);
    EXPECT_FALSE(ads().showing().has_value());
    // The interstitial click logs no such line, so a count of one shows that the rewarded button
    // was handled, yet found no video to show.
    EXPECT_EQ(
        log_.count_containing("Harkelby : Rewarded Button Clicked... NotRewardedVideoAvailable 4"),
        1u);
    // The same five events as with consent, although no ad appeared.
    EXPECT_EQ(analytics_->names().size(), 5u) << "analytics does not wait for the consent";
}

}  // namespace
}  // namespace velmaro
