/*
 * Takes the simulated ad network through its cycle of start, load, show, countdown and close.
 * Calls change what is on show at once, but events wait for poll(), so the tests act, poll, and
 * read what was raised with EventLog::take(). Time comes from engine::Time, which the tests
 * advance by hand. Two modes are compared: scripted, where finish() says that a video was watched,
 * and interactive, where the countdown can say so too. Banners from create_banner() are separate
 * objects that the network lists and that may outlive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Time.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"

namespace {

using platform::AdKind;
using platform::AdMediation;
using platform::SimulatedAdNetwork;

// Everything the network raised, in order, as short texts.
class EventLog {
public:
    // The handlers capture this, so an EventLog must stay where it was built.
    explicit EventLog(SimulatedAdNetwork& ads)
        : init_(ads.initialization_succeeded().subscribe([this] { seen_.push_back("init"); })),
          done_(ads.rewarded_video_completed().subscribe(
              [this](int p) { seen_.push_back("completed " + std::to_string(p)); })),
          closed_(ads.ad_closed().subscribe([this](AdKind k, int p) {
              seen_.push_back(std::string(k == AdKind::interstitial ? "closed interstitial "
                                                                    : "closed rewarded ") +
                              std::to_string(p));
          })) {}
    // Empties the list as it returns it, so each call gives just the events since the one before.
    std::vector<std::string> take() { return std::exchange(seen_, {}); }

private:
    std::vector<std::string> seen_;
    // Declared after seen_, so they are destroyed first and no handler can write to a list that is
    // gone.
    engine::Subscription init_, done_, closed_;
};

class SimulatedAdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::reset(); }

    // Started and initialised, with nothing raised yet.
    void start_and_settle(SimulatedAdNetwork& ads) {
        // The poll raises the initialisation event and take() throws it away, so a test's own
        // first take() does not see it.
        ads.start(true);
        ads.poll();
        events_.take();
    }

    SimulatedAdNetwork ads_;
    // Subscribes to ads_ while being built, so it has to be declared after it.
    EventLog events_{ads_};
};

TEST_F(SimulatedAdNetworkTest, ServesNothingBeforeStartAndInitialisesOnlyAtThePoll) {
    // The fill set here is remembered although nothing is served yet: after start() and a poll the
    // same video is ready with no further call.
    ads_.set_rewarded_ready(true);
    EXPECT_FALSE(ads_.is_rewarded_video_ready(AdMediation::kRewardedVideo));
    EXPECT_FALSE(ads_.is_interstitial_ready(AdMediation::kLevelInterstitial));
    ads_.show_interstitial(AdMediation::kLevelInterstitial);
    ads_.show_banner(AdMediation::kSmallBanner);
    EXPECT_FALSE(ads_.showing());
    EXPECT_FALSE(ads_.banner_visible(AdMediation::kSmallBanner));

    ads_.start(false);
    EXPECT_TRUE(events_.take().empty()) << "raised inside start";
    EXPECT_FALSE(ads_.is_rewarded_video_ready(AdMediation::kRewardedVideo));
    ads_.poll();
    EXPECT_EQ(events_.take(), std::vector<std::string>{"init"});
    EXPECT_EQ(ads_.user_consent(), false);
    EXPECT_TRUE(ads_.is_rewarded_video_ready(AdMediation::kRewardedVideo));
    // One start gives one event; a further poll stays silent until start() is called again.
    ads_.poll();
    EXPECT_TRUE(events_.take().empty());
    // Started again (the next run of the consent dialog): initialised again.
    ads_.start(true);
    ads_.poll();
    EXPECT_EQ(events_.take(), std::vector<std::string>{"init"});
    EXPECT_EQ(ads_.user_consent(), true);
}

TEST_F(SimulatedAdNetworkTest, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    start_and_settle(ads_);
    struct Case {
        const char* name;
        // Points to the member function that ends the video, so both ways out run through the same
        // checks.
        bool (SimulatedAdNetwork::*outcome)();
        std::vector<std::string> events;
    };
    // For a video watched to the end the reward comes before the close; one closed early raises
    // the close alone. The 4 is the value of kRewardedVideo.
    const std::vector<Case> cases = {
        {"finish", &SimulatedAdNetwork::finish, {"completed 4", "closed rewarded 4"}},
        {"close", &SimulatedAdNetwork::close, {"closed rewarded 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, since the round before used up its video.
        ads_.set_rewarded_ready(true);
        ads_.show_rewarded_video(AdMediation::kRewardedVideo);
        auto on_show = ads_.showing();
        ASSERT_TRUE(on_show);
        EXPECT_EQ(on_show->kind, AdKind::rewarded_video);
        EXPECT_EQ(on_show->placement, 4);
        EXPECT_FALSE(ads_.is_rewarded_video_ready(4)) << "a shown video is used up";
        ASSERT_TRUE((ads_.*c.outcome)());
        EXPECT_FALSE(ads_.showing());
        EXPECT_TRUE(events_.take().empty()) << "raised inside " << c.name;
        ads_.poll();
        EXPECT_EQ(events_.take(), c.events);
        EXPECT_FALSE((ads_.*c.outcome)()) << "nothing left on show";
    }
    // Scripted mode: however long it plays, only finish() says it was watched.
    ads_.set_rewarded_ready(true);
    ads_.show_rewarded_video(4);
    // Far beyond the video's length: the remaining time stops at 0 instead of going negative, and
    // watched stays false.
    engine::Time::advance(600.0f);
    ads_.poll();
    EXPECT_TRUE(events_.take().empty());
    EXPECT_EQ(ads_.showing()->remaining_seconds, 0.0f);
    EXPECT_FALSE(ads_.showing()->watched);
}

TEST_F(SimulatedAdNetworkTest, RewardedReadinessFollowsFillAndLoads) {
    start_and_settle(ads_);
    // Takes away the ready video and also makes the later load come back with nothing.
    ads_.set_rewarded_ready(false);
    EXPECT_FALSE(ads_.is_rewarded_video_ready(4));
    ads_.show_rewarded_video(4);
    EXPECT_FALSE(ads_.showing());
    ads_.load_rewarded_video(4);
    ads_.poll();
    EXPECT_FALSE(ads_.is_rewarded_video_ready(4)) << "no fill, no video";

    // Setting the fill makes a video ready at once, whereas a load has its effect at the next
    // poll.
    ads_.set_rewarded_ready(true);
    EXPECT_TRUE(ads_.is_rewarded_video_ready(4));
    ads_.show_rewarded_video(4);
    ads_.finish();
    ads_.load_rewarded_video(4);
    EXPECT_FALSE(ads_.is_rewarded_video_ready(4)) << "loaded inside the call";
    ads_.poll();
    EXPECT_TRUE(ads_.is_rewarded_video_ready(4));

    // 3 is not a rewarded placement: asking about it gives a plain false, but setting it is
    // refused with an exception.
    EXPECT_FALSE(ads_.is_rewarded_video_ready(3));
    EXPECT_THROW(ads_.set_rewarded_ready(3, true), std::invalid_argument);
}

TEST_F(SimulatedAdNetworkTest, InterstitialsShowByPlacementOneAtATime) {
    start_and_settle(ads_);
    ads_.set_interstitial_ready(AdMediation::kExitInterstitial, false);
    struct Case {
        int placement;
        bool shows;
    };
    // 2 is the one that shows. The others are refused quietly, with nothing on show and no event
    // raised.
    for (const Case& c : {Case{2, true}, Case{0, false}, Case{1, false}, Case{4, false}}) {
        SCOPED_TRACE(c.placement);
        ads_.show_interstitial(c.placement);
        auto on_show = ads_.showing();
        ASSERT_EQ(on_show.has_value(), c.shows);
        if (!c.shows) continue;
        EXPECT_EQ(on_show->kind, AdKind::interstitial);
        EXPECT_EQ(on_show->placement, c.placement);
        EXPECT_EQ(on_show->remaining_seconds, 5.0f);
        // A second ad waits until the first is gone.
        ads_.set_rewarded_ready(true);
        ads_.show_rewarded_video(4);
        // The request for the video is dropped, not queued: after the close the next case finds
        // nothing on show.
        EXPECT_EQ(ads_.showing()->kind, AdKind::interstitial);
        // A refused finish() leaves the interstitial up, so the close() that follows still
        // succeeds.
        EXPECT_FALSE(ads_.finish()) << "finish is for rewarded videos";
        ASSERT_TRUE(ads_.close());
        ads_.poll();
        EXPECT_EQ(events_.take(), std::vector<std::string>{"closed interstitial 2"});
    }
    EXPECT_TRUE(events_.take().empty());
}

TEST_F(SimulatedAdNetworkTest, CountdownClosesInterstitialsWhenScriptedAndRewardsWhenInteractive) {
    // ads_ runs with its default options in scripted mode beside this interactive network, and
    // both follow the same clock.
    SimulatedAdNetwork::Options options;
    options.mode = SimulatedAdNetwork::Mode::interactive;
    SimulatedAdNetwork desktop(options);
    EventLog desktop_events(desktop);
    desktop.start(true);
    desktop.poll();
    desktop_events.take();
    start_and_settle(ads_);

    ads_.show_interstitial(2);
    desktop.show_interstitial(2);
    engine::Time::advance(4.0f);
    // 5 seconds less 4: the countdown follows the clock, with no poll in between.
    EXPECT_FLOAT_EQ(ads_.showing()->remaining_seconds, 1.0f);
    // Brings both countdowns to zero. The scripted network then closes its ad by itself at the
    // poll, while the interactive one leaves it up until close().
    engine::Time::advance(1.0f);
    ads_.poll();
    desktop.poll();
    EXPECT_EQ(events_.take(), std::vector<std::string>{"closed interstitial 2"});
    EXPECT_TRUE(desktop_events.take().empty()) << "the desktop player closes it";
    ASSERT_TRUE(desktop.close());
    desktop.poll();
    EXPECT_EQ(desktop_events.take(), std::vector<std::string>{"closed interstitial 2"});

    desktop.set_rewarded_ready(true);
    desktop.show_rewarded_video(4);
    // The video runs for 10 seconds: nothing is raised at 9.5, and the reward comes at 9.5 + 0.5.
    // The extra poll after that shows that it is given once.
    engine::Time::advance(9.5f);
    desktop.poll();
    EXPECT_TRUE(desktop_events.take().empty());
    engine::Time::advance(0.5f);
    desktop.poll();
    desktop.poll();
    EXPECT_EQ(desktop_events.take(), std::vector<std::string>{"completed 4"});
    // The video stays on show after its end, marked as watched, until it is closed.
    EXPECT_TRUE(desktop.showing()->watched);
    // Closing after the end, or finishing it, rewards no second time.
    ASSERT_TRUE(desktop.close());
    desktop.poll();
    EXPECT_EQ(desktop_events.take(), std::vector<std::string>{"closed rewarded 4"});
}

TEST_F(SimulatedAdNetworkTest, BannersShowHideLoadAndFail) {
    start_and_settle(ads_);
    ads_.show_banner(0);
    // Has no effect: 3 does not become visible, and no exception is thrown.
    ads_.show_banner(3);
    EXPECT_TRUE(ads_.banner_visible(0));
    EXPECT_FALSE(ads_.banner_visible(3));
    ads_.hide_banner(0);
    EXPECT_FALSE(ads_.banner_visible(0));

    const platform::BannerFrame frame{320, 245, 592, 163};
    auto banner = ads_.create_banner(ads_.large_banner_unit(), frame);
    std::vector<std::string> failures;
    auto failed =
        banner->failed_to_load().subscribe([&](const std::string& m) { failures.push_back(m); });
    // The banner is listed from here on but becomes visible only at the poll, without a call to
    // show().
    banner->load(platform::AdRequest{{{"npa", "1"}}});
    ASSERT_EQ(ads_.large_banners().size(), 1u);
    EXPECT_FALSE(ads_.large_banners()[0].visible) << "visible before it loaded";
    ads_.poll();
    auto state = ads_.large_banners().at(0);
    EXPECT_EQ(state.unit, ads_.large_banner_unit());
    EXPECT_EQ(state.frame, frame);
    EXPECT_EQ(state.request.extras, (std::map<std::string, std::string>{{"npa", "1"}}));
    EXPECT_TRUE(state.loaded && state.visible);
    // Hiding and showing a loaded banner works at once, with no poll.
    banner->hide();
    EXPECT_FALSE(ads_.large_banners().at(0).visible);
    banner->show();
    EXPECT_TRUE(ads_.large_banners().at(0).visible);
    // Destroying the banner takes it off the network's list.
    banner.reset();
    EXPECT_TRUE(ads_.large_banners().empty());

    // The next load fails with this text, and the failure is raised at the poll, not inside
    // load().
    ads_.set_large_banner_failure("No fill");
    banner = ads_.create_banner(ads_.large_banner_unit(), frame);
    // The handler destroys the banner, as a facade replacing it would.
    failed = banner->failed_to_load().subscribe([&](const std::string& m) {
        // The message is copied first: reset() destroys the banner that is raising the event, and
        // the reference might not outlive it.
        failures.push_back(m);
        banner.reset();
    });
    banner->load({});
    EXPECT_TRUE(failures.empty());
    ads_.poll();
    // One entry: the first banner, loaded before the failure was set, reported none.
    EXPECT_EQ(failures, std::vector<std::string>{"No fill"});
    EXPECT_TRUE(ads_.large_banners().empty());

    // A facade's banner may outlive the network (a test's reset, the end of the process);
    // a dangling reference would show here under the sanitizers.
    {
        // gone is destroyed at the end of this block while banner lives on, so the calls below,
        // and the banner's own destructor, run with no network behind them.
        SimulatedAdNetwork gone;
        banner = gone.create_banner("unit", frame);
    }
    banner->load({});
    banner->hide();
    banner.reset();
}

}  // namespace
