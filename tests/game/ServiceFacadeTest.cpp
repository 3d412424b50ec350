/*
 * Tests the static ads and analytics facades against a recording analytics service and a simulated
 * ad network. The fixture puts both into the process-wide platform::Services before a test and
 * clears them afterwards. A test calls a facade, lets poll() deliver what the network owes, then
 * reads the recorded events, the network's state or the captured log. The rewarded video tests add
 * a scene with listening components, because the facade has to cope with a listener that dies
 * before its video ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/Services.hpp"
#include "platform/analytics/RecordingAnalytics.hpp"
#include "platform/web/HeadlessWebService.hpp"
#include "services/AdsUtility.hpp"
#include "services/CustomAnalytics.hpp"

namespace velmaro {
namespace {

class FacadeTest : public ::testing::Test {
protected:
    // The preferences, the services and the facade's own fields are shared by the whole process,
    // so a test that skipped these resets could see the ad counter or the listener of the one
    // before it.
    void SetUp() override {
        engine::Time::reset();
        engine::Prefs::attach(&prefs_);
        platform::Services::reset();
        platform::Services::set_analytics(analytics_);
        platform::Services::set_simulated_ads(ads_);
        AdsUtility::reset();
    }
    // Runs before the fixture's members are destroyed, so the raw pointer to prefs_ is withdrawn
    // while it is still valid.
    void TearDown() override {
        AdsUtility::reset();
        platform::Services::reset();
        engine::Prefs::attach(nullptr);
    }
    // Lets the simulated network deliver what it owes, as the frame loop does.
    void poll() {
        engine::Time::advance(1 / 60.0f);
        platform::Services::poll();
    }

    engine::PreferenceStore prefs_;
    // Shared with platform::Services: the test keeps its own handle to the same object the facade
    // reaches, and reads the results from it.
    std::shared_ptr<platform::RecordingAnalytics> analytics_ =
        std::make_shared<platform::RecordingAnalytics>();
    std::shared_ptr<platform::SimulatedAdNetwork> ads_ =
        std::make_shared<platform::SimulatedAdNetwork>();
    platform_test::LogCapture log_;
};

using AnalyticsTest = FacadeTest;

// Seven calls give seven events but only four lines: the two currency calls and the upgrade write
// nothing to the log.
TEST_F(AnalyticsTest, EachOperationSendsItsEventAndWritesItsLine) {
    using Entry = platform::RecordingAnalytics::Entry;
    CustomAnalytics::logDesignEvent("MainMenu_Scene_Start");
    CustomAnalytics::logLevelStarted("7");
    CustomAnalytics::logLevelFailed("7");
    CustomAnalytics::logLevelCompleted("7");
    CustomAnalytics::spent_virtual_currency("coins", 1500);
    CustomAnalytics::earn_virtual_currency("coins", 100);
    CustomAnalytics::upgrade_item("robot", "robot2");
    // The third field holds nothing, a number or a string, depending on the event.
    const std::vector<Entry> sent = {
        {"MainMenu_Scene_Start", "", {}},
        {"level_started_7", "", {}},
        {"level_failed_7", "", {}},
        {"level_completed_7", "", {}},
        {"spend_virtual_currency", "coins", 1500},
        {"earn_virtual_currency", "coins", 100},
        {"item_updrade", "robot", std::string("robot2")},
    };
    EXPECT_EQ(analytics_->events(), sent);
    const std::vector<std::string> written = {
        "Harkelby : Analytics: MainMenu_Scene_Start",
        "Harkelby : Analytics: level_started__7",
        "Harkelby : Analytics: level_failed__7",
        "Harkelby : Analytics: level_completed_7",
    };
    EXPECT_EQ(log_.lines(), written);
}

// The failure hits one event only. "TestEvent" leaves the error line in place of its own line and
// is not recorded; "AdShown" then goes through as usual.
TEST_F(AnalyticsTest, AFailureBecomesOneLineAndTheCallerGoesOn) {
    analytics_->fail_next("service not ready");
    CustomAnalytics::logDesignEvent("TestEvent");
    CustomAnalytics::logDesignEvent("AdShown");
    ASSERT_EQ(log_.lines().size(), 2u);
    EXPECT_EQ(log_.lines()[0], "Harkelby : Analytics: Error in Analytics: service not ready");
    EXPECT_EQ(log_.lines()[1], "Harkelby : Analytics: AdShown");
    EXPECT_EQ(analytics_->names(), std::vector<std::string>{"AdShown"});
}

using AdsTest = FacadeTest;

// Placement 2 is asked for each time, yet the third and the sixth call show placement 0.
TEST_F(AdsTest, EveryThirdInterstitialGoesToPlacementZero) {
    ads_->start(true);
    poll();
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        AdsUtility::showAd(2);
        shown.push_back(ads_->showing()->placement);
        // Ends this round's ad before the next call, so that showing() reads the ad just asked
        // for.
        ads_->close();
        poll();
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 2, 0, 2, 2, 0, 2}));
    // Seven calls are two full rounds of three with one left over, hence 1.
    EXPECT_EQ(AdsUtility::CPCheck, 1);
}

struct Screen : engine::Component, RewardedVideoListenrer {
    int rewards = 0;
    void RewardedVideoComplete() override { ++rewards; }
};

// A component without the listener interface, for the case where the caller cannot take a reward.
struct Plain : engine::Component {};

class RewardedTest : public AdsTest {
protected:
    // The base SetUp must come first, since it installs the ad network started here. Starting the
    // network and loading the video each need a poll() before their result arrives.
    void SetUp() override {
        AdsTest::SetUp();
        engine_.register_scene("S", [](engine::Scene& s) {
            s.create_object("a").add_component<Screen>();
            s.create_object("b").add_component<Screen>();
            s.create_object("plain").add_component<Plain>();
        });
        engine_.load_scene_now("S");
        // The scene owns both components. Loading a scene again destroys them and leaves these
        // pointers dangling.
        a_ = engine_.scene()->find("a")->get_component<Screen>();
        b_ = engine_.scene()->find("b")->get_component<Screen>();
        ads_->start(true);
        poll();
        ads_->load_rewarded_video(4);
        poll();
    }
    bool logged(const std::string& line) const {
        return std::find(log_.lines().begin(), log_.lines().end(), line) != log_.lines().end();
    }
    // Plays a video to its end. The first poll brings the reward, upon which the facade asks for
    // another video; the second delivers it, so that watch() can be called again straight away.
    void watch(engine::Component* caller) {
        AdsUtility::showRewardedVideo(caller);
        ads_->finish();
        poll();
        poll();  // the next video loads
    }
    engine::Engine engine_;
    Screen* a_ = nullptr;
    Screen* b_ = nullptr;
};

// Trace: the first video rewards a, the second b, and the third, with no caller, b again. That
// makes 1 and 2.
TEST_F(RewardedTest, TheLaterRequestWithAVideoGetsTheReward) {
    watch(a_);
    watch(b_);
    watch(nullptr);  // no listener given: the previous one stays
    EXPECT_EQ(a_->rewards, 1);
    EXPECT_EQ(b_->rewards, 2);
}

TEST_F(RewardedTest, NoVideoMeansAToastAndNoChangeOfListener) {
    watch(a_);
    // Takes away the video that watch() left loaded.
    ads_->set_rewarded_ready(false);
    poll();
    log_.clear();
    AdsUtility::showRewardedVideo(b_);
    EXPECT_FALSE(ads_->showing().has_value());
    // The listener is replaced only when a video can be shown, so b's refused request leaves a in
    // place.
    EXPECT_EQ(AdsUtility::RewardedcallbackObj.get(), a_);
    EXPECT_TRUE(logged("Harkelby : Rewarded Button Clicked... NotRewardedVideoAvailable 4"));
    ASSERT_TRUE(platform::Services::device().current_toast().has_value());
    EXPECT_EQ(platform::Services::device().current_toast()->text,
              "No Video is Availble, Please Try Later.");
}

// Three cases in turn: a video closed early, one finished for a caller that does not listen, and
// one whose listener dies while it plays.
TEST_F(RewardedTest, AClosedVideoRewardsNothingAndAGoneScreenIsNeverCalled) {
    AdsUtility::showRewardedVideo(a_);
    ads_->close();
    poll();
    EXPECT_EQ(a_->rewards, 0);
    ads_->load_rewarded_video(4);
    poll();
    AdsUtility::showRewardedVideo(engine_.scene()->find("plain")->get_component<Plain>());
    ads_->finish();
    poll();
    EXPECT_EQ(a_->rewards, 0);  // a component that does not listen is stored as none
    EXPECT_TRUE(logged("Harkelby : Call Back Object is Null, Cant Reward Users. Needs a Fix in Code."));
    ads_->load_rewarded_video(4);  // no reward, so the facade loaded none
    poll();
    log_.clear();
    AdsUtility::showRewardedVideo(b_);
    // From here on a_ and b_ point to destroyed components, so the checks below use only the log
    // and the network.
    engine_.load_scene_now("S");  // the screen dies with the scene before the video ends
    ads_->finish();
    poll();
    EXPECT_TRUE(logged("Harkelby : Rewarded video listener is gone with its screen; no reward given."));
    poll();
    EXPECT_TRUE(ads_->is_rewarded_video_ready(4));  // the next video loaded all the same
}

// The sizes are in density-independent units: at 320 dpi two pixels make one unit, so 1920 by 1080
// becomes 960 by 540, as the log line says. The banner is 320 wide, and 960 - 320 - 592 leaves a
// margin of 48 on the right, the same as the Left position has on its side.
TEST_F(AdsTest, LargeBannerLayoutAndConsentExtra) {
    ads_->start(true);
    poll();
    struct Case {
        int consent;
        bool npa;
    };
    // Only the stored value 1 adds the "npa" extra; 0 and 2 leave it out. The third round also
    // shows that the extra does not linger from the second.
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.consent);
        prefs_.set_int("ConsentValue", c.consent);
        engine::Screen::set(1920, 1080, 320.0f);
        AdsUtility::showBigBanner(BigBannerPosition::Right);
        poll();
        auto banners = ads_->large_banners();
        ASSERT_EQ(banners.size(), 1u);  // a second banner replaces the first
        EXPECT_EQ(banners[0].frame, (platform::BannerFrame{320, 245, 592, 163}));
        EXPECT_EQ(banners[0].request.extras.contains("npa"), c.npa);
        EXPECT_NE(std::find(log_.lines().begin(), log_.lines().end(),
                            "Harkelby : Call Sent to Show BigBanner with :960 Height Is: 540  "
                            "320X245:::592::163"),
                  log_.lines().end());
    }
    AdsUtility::showBigBanner(BigBannerPosition::Left);
    EXPECT_EQ(ads_->large_banners().at(0).frame, (platform::BannerFrame{320, 245, 48, 163}));
    AdsUtility::hideBigBanner();
    EXPECT_TRUE(ads_->large_banners().empty());
}

// A space becomes %20 and not a plus sign, and the hex digits are in lower case: "a b+c/d" gives
// "a%20b%2bc%2fd". The mail subject follows the same rule, with %3a for its colons.
TEST_F(AdsTest, LinksAndEscaping) {
    auto web = std::make_shared<platform::HeadlessWebService>();
    platform::Services::set_web(web);
    // The identifier ends up in the store link and the name in the mail subject.
    engine::Application::set_identity("com.brindlewick.velmaro", "Velmaro");
    AdsUtility::openRateApp();
    AdsUtility::sendFeedbackEmail("help@brindlewick.games");
    EXPECT_EQ(AdsUtility::MyEscapeURL("a b+c/d"), "a%20b%2bc%2fd");
    ASSERT_EQ(web->opened().size(), 2u);
    EXPECT_EQ(web->opened()[0],
              "https://play.google.com/store/apps/details?id=com.brindlewick.velmaro");
    EXPECT_EQ(web->opened()[1],
              "mailto:help@brindlewick.games?subject=Issues%20With%3a%20Velmaro%20Platform%3a%20"
              "LinuxPlayer&body=Please%20Type%20Your%20Feedback%20Below");
}

}  // namespace
}  // namespace velmaro
