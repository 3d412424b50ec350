/*
 * Checks the consent dialog from two sides: inside the real menu scene, where an answer is stored
 * as 1 (declined) or 2 (accepted) and drives the ads, and alone in a bare scene, where the policy
 * text is fetched. Both fixtures go through process-wide state, namely the attached preferences,
 * the platform services and the static Consent::firstRunOnly, so a stub service or stored value
 * must be in place before the scene is loaded. Outcomes are read back from the dialog's objects,
 * the preferences, the simulated services and the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MenuTestKit.hpp"
#include "engine/core/Application.hpp"
#include "engine/ui/Text.hpp"
#include "platform/PlatformTestKit.hpp"
#if VELMARO_HAS_CURL
#include "platform/LocalHttpServer.hpp"
#include "platform/web/CurlWebService.hpp"
#endif
#include "services/Consent.hpp"

namespace velmaro {
namespace {

using menu_test::MenuTest;

// Taken from a default-constructed component, so the fallback expectations follow the class's own
// text instead of repeating it. It is built during static initialisation, before any fixture
// exists, so constructing a Consent must not depend on a running engine.
const std::string kBuiltIn = Consent().PolicyText;
const std::string kPolicyAddress = "https://www.brindlewick.games/velmaro/privacy-policy.txt";

#if VELMARO_HAS_CURL
// The real libcurl client against servers on this machine, whatever interfaces it has.
class LoopbackWeb final : public platform::WebService {
public:
    // Fixed to true so that a machine with nothing but a loopback interface still attempts the
    // fetch.
    bool reachable() override { return true; }
    engine::Async<platform::WebResponse> get_text(const std::string& url) override {
        return curl_.get_text(url);
    }
    bool open_address(const std::string&) override { return false; }
    // Forwarded like get_text, because the transfer belongs to the inner client and has to be
    // driven there.
    void poll() override { curl_.poll(); }

private:
    platform::CurlWebService curl_;
};
#endif

class ConsentTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Stored after the base set-up and before a test loads the scene, so the scene already
        // finds it when it starts.
        prefs_.set_int("welcomeBonus", 1);
    }
    Consent& consent() { return *scene().find("MainMenu/ConsentDialog")->get_component<Consent>(); }
    bool dialog_open() { return active("MainMenu/ConsentDialog"); }
    std::string body() {
        return find("MainMenu/ConsentDialog/PolicyText").get_component<engine::Text>()->text;
    }
    bool buttons_ready() {
        return active("MainMenu/ConsentDialog/AcceptButton") &&
               active("MainMenu/ConsentDialog/DeclineButton") &&
               active("MainMenu/ConsentDialog/PrivacyPolicyButton");
    }
    // Harkelby lines in the order written, without the prefix.
    std::vector<std::string> consent_lines() const {
        // The prefix is 11 characters long, so "Harkelby : Consent Accepted." becomes "Consent
        // Accepted.". Lines mentioning Analytics are dropped, which keeps exact list comparisons
        // limited to the consent flow.
        std::vector<std::string> out;
        for (const auto& l : log_.lines()) {
            if (l.rfind("Harkelby : ", 0) == 0 && l.find("Analytics") == std::string::npos)
                out.push_back(l.substr(11));
        }
        return out;
    }
};

TEST_F(ConsentTest, AFreshInstallOfflineShowsTheBuiltInTextAndServesNoAd) {
    load();
    ASSERT_TRUE(dialog_open());
    EXPECT_EQ(find("MainMenu/ConsentDialog/Heading").get_component<engine::Text>()->text,
              "Consent Required!");
    EXPECT_EQ(body(), kBuiltIn);
    EXPECT_TRUE(buttons_ready());
    EXPECT_EQ(consent().appPackage, engine::Application::identifier());
    // Loading the scene clears this static flag; later loads in the same run therefore take the
    // path for a repeated start.
    EXPECT_FALSE(Consent::firstRunOnly);
    EXPECT_EQ(lines_with("Harkelby : Consent Value is 0"), 1);
    // Two seconds of frames give a delayed ad start or fetch the chance to show itself before its
    // absence is asserted.
    wait(2.0f);
    EXPECT_FALSE(ads_->started());
    EXPECT_TRUE(web_->requested().empty());
}

// The dialog alone, reading its policy from `url`.
class ConsentFetch : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Prefs::attach(&prefs_);
        platform::Services::reset();
        // The flag is static and outlives each engine, so it is set here and again in TearDown to
        // keep one test's run from leaking into the next.
        Consent::firstRunOnly = true;
        engine::Log::set_stream(nullptr);
    }
    void TearDown() override {
        // The engine goes first, while the preferences and services its components may still use
        // on destruction remain attached.
        engine_.reset();
        engine::Log::set_stream(stderr);
        platform::Services::reset();
        engine::Prefs::attach(nullptr);
        Consent::firstRunOnly = true;
        engine::Time::reset();
    }

    void load(const std::string& url) {
        // The new engine is constructed before the assignment destroys the previous one, so a test
        // can call load() repeatedly, once per case, with no scene carried over.
        engine_ = std::make_unique<engine::Engine>();
        engine_->register_scene("C", [url](engine::Scene& s) {
            auto& dialog = s.create_object("Dialog");
            auto& consent = dialog.add_component<Consent>();
            consent.privacyTextLink = url;
            consent.Heading = s.create_object("Heading", &dialog).add_component<engine::Text>();
            consent.mText = s.create_object("Body", &dialog).add_component<engine::Text>();
            for (const char* name : {"Accept", "Decline", "Policy"}) {
                // The buttons start inactive, so ready() can turn true only once the dialog itself
                // has shown them.
                s.create_object(name, &dialog).set_active(false);
            }
            consent.AcceptButton = dialog.find("Accept");
            consent.DeclineButton = dialog.find("Decline");
            consent.PrivacyPolicyButton = dialog.find("Policy");
        });
        engine_->load_scene_now("C");
    }
    void frame() {
        // Polling comes before the engine frame, so an answer delivered by the poll can be acted
        // on within the same frame.
        platform::Services::poll();
        engine_->frame(menu_test::kFrame);
    }
    bool ready() {
        engine::GameObject& d = *engine_->scene()->find("Dialog");
        // Reads each button's own flag, not its state in the hierarchy, so the result says nothing
        // about whether the dialog itself is visible.
        return d.find("Accept")->active_self() && d.find("Decline")->active_self() &&
               d.find("Policy")->active_self();
    }
    std::string body() {
        return engine_->scene()->find("Dialog/Body")->get_component<engine::Text>()->text;
    }
    int there_was() const {
        // Matches whole lines, so a longer message beginning with the same words is not counted.
        return static_cast<int>(std::count(log_.lines().begin(), log_.lines().end(), "Harkelby : There was"));
    }

    engine::PreferenceStore prefs_;
    std::unique_ptr<engine::Engine> engine_;
    platform_test::LogCapture log_;
};

TEST_F(ConsentFetch, TheFetchedTextIsShownOnlyWhenItIsPlainText) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;  // nullopt: the request fails
        std::string shown;
        int there_was;
    };
    // A rejected body and a failed request both end in the built-in text; the log count tells them
    // apart, 0 for the first and 1 for the second. The markup check looks for lower-case fragments
    // anywhere: "Every element of play" is refused although it is prose, while "DIV and HEAD"
    // passes. An answer of nothing but white space counts as empty.
    const std::vector<Case> cases = {
        {"plain text", std::string("We count level starts and show ads. Choose below."),
         "We count level starts and show ads. Choose below.", 0},
        {"a web page", std::string("<html><head><title>Policy</title></head></html>"), kBuiltIn, 0},
        {"the word element anywhere", std::string("Every element of play is counted."), kBuiltIn,
         0},
        {"a script", std::string("var script = 1;"), kBuiltIn, 0},
        {"a div in upper case is text", std::string("DIV and HEAD are fine"),
         "DIV and HEAD are fine", 0},
        {"an empty answer", std::string("  \n"), kBuiltIn, 0},
        {"a failed request", std::nullopt, kBuiltIn, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Consent::firstRunOnly = true;
        log_.clear();
        auto web = std::make_shared<platform::HeadlessWebService>();
        web->set_reachable(true);
        // With no text registered for the address the stub is still reachable, so the request is
        // made and then fails, unlike the offline case where none is sent.
        if (c.answer) web->set_text(kPolicyAddress, *c.answer);
        platform::Services::set_web(web);
        load(kPolicyAddress);
        frame();
        // Nothing to answer before the text is there.
        EXPECT_FALSE(ready());
        frame();
        frame();
        // Exactly one request after three frames: the dialog does not ask again while waiting or
        // after a refusal.
        EXPECT_EQ(web->requested(), std::vector<std::string>{kPolicyAddress});
        EXPECT_EQ(body(), c.shown);
        EXPECT_EQ(engine_->scene()->find("Dialog")->get_component<Consent>()->PolicyText, c.shown);
        EXPECT_TRUE(ready());
        EXPECT_EQ(there_was(), c.there_was);
    }
}

#if VELMARO_HAS_CURL  // libcurl against a local server; a build without it has neither
TEST_F(ConsentFetch, TheFetchGoesOverHttpToALocalServer) {
    // Content-Length is computed from the body, 28 for the first text, so the client can tell
    // where the answer ends.
    const auto ok = [](const std::string& text) {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
               std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text;
    };
    platform_test::LocalHttpServer server({{"/policy.txt", ok("Plain words about your data.")},
                                           {"/page.txt", ok("<p>Each element of this page</p>")}});
    std::string down;
    {
        // The inner scope ends this server's life while its address is kept, giving a URL on which
        // nothing listens. The main server is already running, so the two cannot share a port.
        platform_test::LocalHttpServer gone({});
        down = gone.url("/policy.txt");
    }
    struct Case {
        std::string url;
        std::string shown;
        int there_was;
    };
    // An unknown path and a dead server both count as failed requests and log once, whereas the
    // page that arrives but contains markup is refused without that line.
    const std::vector<Case> cases = {
        {server.url("/policy.txt"), "Plain words about your data.", 0},
        {server.url("/page.txt"), kBuiltIn, 0},
        {server.url("/missing.txt"), kBuiltIn, 1},
        {down, kBuiltIn, 1},
    };
    platform::Services::set_web(std::make_shared<LoopbackWeb>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Consent::firstRunOnly = true;
        log_.clear();
        load(c.url);
        // Polls as the frame loop does; the bound only keeps a broken build from hanging.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ready() && std::chrono::steady_clock::now() < give_up) {
            frame();
            // The transfer runs in real time, not engine time, so the loop yields briefly between
            // frames instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(ready());
        EXPECT_EQ(body(), c.shown);
        EXPECT_EQ(there_was(), c.there_was);
    }
}
#endif

TEST_F(ConsentFetch, WithoutANetworkTheBuiltInTextComesAtOnce) {
    platform::Services::set_web(std::make_shared<platform::HeadlessWebService>());
    load(kPolicyAddress);
    // One frame is enough here because there is no request to wait for; with a reachable service
    // the buttons are still hidden at this point.
    frame();
    EXPECT_TRUE(ready());
    EXPECT_EQ(body(), kBuiltIn);
    EXPECT_EQ(engine_->scene()->find("Dialog/Heading")->get_component<engine::Text>()->text,
              "Consent Required!");
}

TEST_F(ConsentTest, AcceptingStoresTwoStartsTheAdsWithConsentAndLoadsTheFirstVideo) {
    load();
    // Clearing after the load leaves only what the click writes, which is what allows the exact,
    // ordered comparison below.
    log_.clear();
    click("Consent.ConsentAccepted");
    EXPECT_EQ(prefs_.get_int("ConsentValue", 0), 2);
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(consent_lines(), (std::vector<std::string>{
                                   "Consent Set to Status.", "InitEveryThingAfterConsent",
                                   "Status is True", "Init with Value: 2", "Consent Accepted."}));
    EXPECT_EQ(ads_->user_consent(), true);
    // Consent reaches the network at once, but initialising and loading the video take further
    // frames, so the video must not be ready yet.
    EXPECT_FALSE(ads_->is_rewarded_video_ready(platform::AdMediation::kRewardedVideo));
    frames(2);
    EXPECT_TRUE(ads_->initialized());
    EXPECT_TRUE(ads_->is_rewarded_video_ready(platform::AdMediation::kRewardedVideo));

    // Never asked again: later starts hide the dialog at once and start the ads again.
    for (int start = 0; start < 2; ++start) {
        restart_application();
        // A fresh network holds no consent or loaded video, so whatever it reports later must come
        // from the stored 2. It has to be installed before the scene loads.
        ads_ = std::make_shared<platform::SimulatedAdNetwork>();
        platform::Services::set_simulated_ads(ads_);
        engine_->load_scene_now("GamePlay");
        frames(1);
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(ads_->user_consent(), true);
        frames(2);
        EXPECT_TRUE(ads_->is_rewarded_video_ready(platform::AdMediation::kRewardedVideo));
    }
}

TEST_F(ConsentTest, DecliningStoresOneAsksForNonPersonalisedAdsAndAsksAgainNextTime) {
    load();
    click("Consent.ConsentDeclined");
    EXPECT_EQ(prefs_.get_int("ConsentValue", 0), 1);
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(ads_->user_consent(), false);
    EXPECT_EQ(lines_with("Harkelby : Status is False"), 1);
    EXPECT_EQ(lines_with("Harkelby : Consent Declined."), 1);
    // A reload in the same run, then the next run: the dialog comes back both times.
    load();
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(buttons_ready());
    restart_application();
    load();
    EXPECT_TRUE(dialog_open());
    // A declined player may still accept.
    click("Consent.ConsentAccepted");
    EXPECT_EQ(prefs_.get_int("ConsentValue", 0), 2);
}

TEST_F(ConsentTest, TheLargeBannerAsksForNonPersonalisedAdsOnlyAfterADecline) {
    struct Case {
        int value;
        bool npa;
    };
    // 0 is unanswered, 1 declined and 2 accepted. No scene is loaded, so the request depends on
    // the stored value alone.
    for (const Case& c : std::vector<Case>{{0, false}, {1, true}, {2, false}}) {
        SCOPED_TRACE(c.value);
        prefs_.set_int("ConsentValue", c.value);
        AdsUtility::showBigBanner(BigBannerPosition::Right);
        const auto banners = ads_->large_banners();
        ASSERT_EQ(banners.size(), 1u);
        const auto& extras = banners.back().request.extras;
        // The count is tested first because at() throws when the key is missing.
        EXPECT_EQ(extras.count("npa") == 1 && extras.at("npa") == "1", c.npa);
        EXPECT_EQ(extras.size(), c.npa ? 1u : 0u);
        // Removes the banner so that the next case again finds exactly one.
        AdsUtility::hideBigBanner();
    }
}

TEST_F(ConsentTest, ADialogShownAgainWithoutAnAnswerCanStillBeAnswered) {
    // Unanswered at the second start of a run, and a stored value that is no answer.
    for (int value : {0, 7}) {
        SCOPED_TRACE(value);
        prefs_.set_int("ConsentValue", value);
        load();
        // Guards the premise: the second load must run as a repeated start, or the case would
        // prove nothing.
        ASSERT_FALSE(Consent::firstRunOnly);
        load();
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(body(), kBuiltIn);
        EXPECT_TRUE(buttons_ready());
        EXPECT_FALSE(ads_->started());
    }
    // The loop leaves 7 stored, so this also shows that an answer replaces a meaningless value.
    click("Consent.ConsentDeclined");
    EXPECT_EQ(prefs_.get_int("ConsentValue", 0), 1);
}

TEST_F(ConsentTest, TheQuitStepArmsTheNextRun) {
    load();
    EXPECT_FALSE(Consent::firstRunOnly);
    engine_->quit();
    EXPECT_TRUE(Consent::firstRunOnly);
    EXPECT_EQ(lines_with("Harkelby : Consent Destroyed."), 1);
}

TEST_F(ConsentTest, EveryStartOfTheAdsAddsOneMoreInitialisationSubscription) {
    load();
    auto& mediation = platform::Services::ad_mediation();
    // Measured after the load, so subscriptions made by the scene's own start are part of the
    // baseline.
    const auto before = mediation.initialization_succeeded().subscriber_count();
    consent().InitEveryThingAfterConsent(2);
    consent().InitEveryThingAfterConsent(2);
    // A value that is no answer starts nothing but still subscribes.
    consent().InitEveryThingAfterConsent(0);
    // Three calls add three subscriptions, though only the two with value 2 log a true status.
    EXPECT_EQ(mediation.initialization_succeeded().subscriber_count(), before + 3);
    EXPECT_EQ(lines_with("Harkelby : Init with Value: 0"), 1);
    EXPECT_EQ(lines_with("Harkelby : Status is True"), 2);
    // The subscriptions end with the dialog.
    load();
    // The reload destroys the old dialog and builds a new one, so a return to the baseline shows
    // that the three extra subscriptions were released.
    EXPECT_EQ(mediation.initialization_succeeded().subscriber_count(), before);
}

TEST_F(ConsentTest, ThePolicyButtonOpensThePrivacyPage) {
    load();
    const auto clicks = click_count();
    click("Consent.PrivacyPolicy");
    EXPECT_EQ(web_->opened(), std::vector<std::string>{menu_test::shipped().links.privacyLink});
    EXPECT_EQ(click_count(), clicks + 1);
    // Reading the policy is not an answer, so the dialog must stay open.
    EXPECT_TRUE(dialog_open());
}

}  // namespace
}  // namespace velmaro
