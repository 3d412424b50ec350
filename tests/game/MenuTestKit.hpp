/*
 * Drives the main scene's menus on a real engine, frame by frame, against in-memory services to
 * which the fixture keeps its own pointers. A test loads the scene, looks up objects by path and
 * buttons or sliders by binding, acts on them, runs frames, then reads the effect from the
 * services, the preference store or the log. Time, input, preferences, services, consent and game
 * constants are process-wide, so SetUp prepares them before the engine exists and TearDown undoes
 * them once it is gone. A simulated restart sits between the two: it replaces the engine and
 * resets game state but keeps the saved preferences and the service objects.
 */
#pragma once
// The menus of the main scene as the game assembles them from the shipped content, with the
// sound manager before them and a router after them, on in-memory services: a simulated ad
// network, a web that answers from a table, recorded analytics and notifications, and a
// device clock started at a fixed moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "gameplay/SoundManager.hpp"
#include "platform/DeviceClock.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/Services.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"
#include "platform/analytics/RecordingAnalytics.hpp"
#include "platform/notifications/RecordingNotifications.hpp"
#include "platform/web/HeadlessWebService.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/GamePlayGroups.hpp"
#include "scenes/MenuAssembly.hpp"
#include "scenes/SoundAssembly.hpp"
#include "services/AdsUtility.hpp"
#include "services/Consent.hpp"
#include "state/GameConstants.hpp"
#include "state/GameManager.hpp"

namespace velmaro::menu_test {

// wait() converts seconds with its own factor of 60, so the two must change together.
constexpr float kFrame = 1.0f / 60.0f;

// Loaded on the first call and shared by the tests of the process; the const reference keeps one
// test from altering what the next one sees.
inline const Content& shipped() {
    static const Content content = ContentLoader::load(VELMARO_CONTENT_DIR);
    return content;
}

// 2026-03-01 08:00:00 UTC.
inline platform::DeviceClock::TimePoint start_moment() {
    return platform::DeviceClock::TimePoint(std::chrono::seconds(1'772'352'000));
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Input::reset();
        // The store is handed over by address and belongs to this fixture, so TearDown has to
        // detach it before the fixture dies.
        engine::Prefs::attach(&prefs_);
        GameConstants::reset();
        AdsUtility::reset();
        Consent::firstRunOnly = true;
        platform::Services::reset();
        ads_ = std::make_shared<platform::SimulatedAdNetwork>();
        // Ownership is shared: the game reaches the network through Services, while the test
        // steers the same object through ads_.
        platform::Services::set_simulated_ads(ads_);
        web_ = std::make_shared<platform::HeadlessWebService>();
        platform::Services::set_web(web_);
        analytics_ = std::make_shared<platform::RecordingAnalytics>();
        platform::Services::set_analytics(analytics_);
        notifications_ = std::make_shared<platform::RecordingNotifications>();
        platform::Services::set_notifications(notifications_);
        platform::DeviceClock::start_at(start_moment());
        engine::Log::set_stream(nullptr);
        engine_ = std::make_unique<engine::Engine>();
        engine_->register_scene("GamePlay", [](engine::Scene& s) { build(s); });
    }

    void TearDown() override {
        // The engine goes first, while preferences and services are still attached, because scene
        // objects may reach for them as they are destroyed.
        engine_.reset();
        engine::Log::set_stream(stderr);
        platform::DeviceClock::use_real_time();
        AdsUtility::reset();
        platform::Services::reset();
        engine::Prefs::attach(nullptr);
        GameConstants::reset();
        Consent::firstRunOnly = true;
        engine::Input::reset();
        engine::Time::reset();
    }

    static void build(engine::Scene& s) {
        GamePlayGroups g;
        g.soundManager = s.create_object("SoundManager");
        SoundAssembly::build(*g.soundManager.get());
        auto group = [&](const char* name) -> engine::GameObject& {
            auto& o = s.create_object(name);
            // Groups start switched off, which leaves the choice of the visible menu to the
            // scripts and not to the order of construction.
            o.set_active(false);
            return o;
        };
        g.mainMenu = group("MainMenu");
        g.dummyEnvironment = s.create_object("DummyEnvironment");
        g.levelSelection = group("LevelSelection");
        g.robotSelection = group("RobotSelection");
        MenuAssembly::build(s, g, shipped());
        auto& router = s.create_object("GameManager").add_component<GameManager>();
        router.mainMenu = g.mainMenu;
        // The router comes last because it is given objects made above. Level selection is entry 0
        // of its list; robot selection is not in the list.
        router.ssDetails = {g.levelSelection};
    }

    // A fresh start of the application: the process-wide state back to its initial values.
    void restart_application() {
        // Preferences, services and the device clock are left alone, so coins saved before the
        // restart are still there after it. The new engine has no scene until load() is called
        // again.
        engine_->quit();
        engine_.reset();
        GameConstants::reset();
        AdsUtility::reset();
        Consent::firstRunOnly = true;
        engine::Time::set_time_scale(1.0f);
        engine_ = std::make_unique<engine::Engine>();
        engine_->register_scene("GamePlay", [](engine::Scene& s) { build(s); });
    }

    void load() {
        engine_->load_scene_now("GamePlay");
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Services are polled before the frame, so a result that is ready reaches the game in
            // time for that frame's update.
            platform::Services::poll();
            engine_->frame(kFrame);
        }
    }
    // Adding 0.5 before the cut rounds to the nearest frame: 0.01 s is 0.6 of a frame and runs
    // one, 0.005 s is 0.3 and runs none.
    void wait(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    engine::Scene& scene() { return *engine_->scene(); }
    engine::GameObject& find(const std::string& path) {
        engine::GameObject* o = scene().find(path);
        if (o == nullptr) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool active(const std::string& path) { return find(path).active_in_hierarchy(); }

    // The button bound to `name` with `arg`: a pressable one if any, else the first found.
    engine::Button* bound(const std::string& name, const std::string& arg = "") {
        engine::Button* first = nullptr;
        for (engine::Button* b : scene().find_components<engine::Button>(true)) {
            if (!b->has_binding(name, arg)) continue;
            if (b->pressable()) return b;
            if (first == nullptr) first = b;
        }
        // Returning an unpressable button lets click() tell a button that is missing from one that
        // is there but blocked.
        return first;
    }
    bool pressable(const std::string& name, const std::string& arg = "") {
        engine::Button* b = bound(name, arg);
        return b != nullptr && b->pressable();
    }
    // Presses the button as a player would; fails the test when it cannot be pressed.
    void click(const std::string& name, const std::string& arg = "") {
        engine::Button* b = bound(name, arg);
        ASSERT_NE(b, nullptr) << "no button bound to " << name << " " << arg;
        // A failed assertion leaves click() but not the test that called it, so the lines after
        // the call still run.
        ASSERT_TRUE(b->click()) << name << " " << arg << " cannot be pressed";
    }
    engine::Slider& slider(const std::string& binding) {
        for (engine::Slider* s : scene().find_components<engine::Slider>(true)) {
            for (const auto& b : s->bindings()) {
                if (b.name == binding) return *s;
            }
        }
        throw std::runtime_error("no slider bound to " + binding);
    }

    SoundManager& sound() { return *SoundManager::instance.get(); }
    // A running total; compare it before and after an action.
    std::uint64_t click_count() { return sound().buttonClickSound->play_count(); }

    int events_named(const std::string& name) const {
        const auto names = analytics_->names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    int lines_with(const std::string& text) const {
        return static_cast<int>(log_.count_containing(text));
    }
    int coins() const { return prefs_.get_int("coins", 0); }

    // Readies a rewarded video the way the consent's start-up does.
    void ready_rewarded_video() {
        ads_->start(true);
        // Start and load get a poll of their own, so the video is requested after the start has
        // been polled through.
        ads_->poll();
        ads_->load_rewarded_video(platform::AdMediation::kRewardedVideo);
        ads_->poll();
    }
    // The rewarded video on show, watched to the end and its reward delivered.
    void watch_video_to_the_end() {
        ASSERT_TRUE(ads_->finish());
        frames(2);
    }

    // Declared before the engine and so destroyed after it, which keeps the store valid for as
    // long as an engine could use it.
    engine::PreferenceStore prefs_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<platform::SimulatedAdNetwork> ads_;
    std::shared_ptr<platform::HeadlessWebService> web_;
    std::shared_ptr<platform::RecordingAnalytics> analytics_;
    std::shared_ptr<platform::RecordingNotifications> notifications_;
    platform_test::LogCapture log_;
};

}  // namespace velmaro::menu_test
