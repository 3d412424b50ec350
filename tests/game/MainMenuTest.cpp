/*
 * Drives the main menu the way a player would, by loading it, clicking buttons through their
 * binding names and letting frames pass, and then checks the stored preferences, opened pages,
 * sounds and log lines. One load() stands for one main-menu start, and the preferences carry over
 * from start to start, which is what the rate-us and welcome bonus tests build on. Tests that run
 * several cases therefore reset the keys, the log or the web service between them. The loading
 * fade at the end uses a small engine of its own and needs none of the menu.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

#include "MenuTestKit.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Input.hpp"
#include "engine/ui/Image.hpp"
#include "menus/LoadingHandler.hpp"
#include "menus/MainMenuHandler.hpp"
#include "menus/MainMenuLive.hpp"

namespace velmaro {
namespace {

using menu_test::MenuTest;

// The id at the end must equal the identity given to the application in SetUp.
constexpr const char* kStorePage =
    "https://play.google.com/store/apps/details?id=com.brindlewick.velmaro";

// Starts from a returning player's state, so that no dialog but the one under test opens.
class MainMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine::Application::set_identity("com.brindlewick.velmaro", "Velmaro");
        // Answered already, so that the consent dialog stays out of the way.
        prefs_.set_int("ConsentValue", 2);
        // Marks the bonus as claimed. A test that wants the consent or bonus dialog deletes the
        // key again before load().
        prefs_.set_int("welcomeBonus", 1);
    }
    bool rate_us_open() { return active("MainMenu/RateUsDialog"); }
};

// What the player does at each main-menu start once the rate-us question is settled.
enum class Answer { none, not_now, never, rate, settings_rate };

// One answer given whenever the question appears, and the starts at which it should then appear.
struct RateUsCase {
    const char* name;
    Answer answer;
    std::vector<int> offered_on;  // main-menu starts, counted from 1
};

// The stored count is read before it is raised, and a missing one is read as 1. Start 1 reads 1
// and stores 2, and start 3 reads 3, a multiple of 3, so the dialog opens; the next chances are
// starts 6 and 9.
TEST_F(MainMenuTest, RateUsComesEveryThirdStartUntilRatedOrRefused) {
    const std::vector<RateUsCase> cases = {
        {"not now keeps asking", Answer::not_now, {3, 6, 9}},
        {"never ends it", Answer::never, {3}},
        {"rating ends it", Answer::rate, {3}},
        {"rating from the settings ends it before it is ever offered", Answer::settings_rate, {}},
    };
    for (const RateUsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Preferences outlive a case, so both the count and the answer are cleared before the next
        // one.
        prefs_.delete_key("RateIt");
        prefs_.delete_key("RateUs");
        // A new service starts with no opened pages, so the final check sees only this case's.
        web_ = std::make_shared<platform::HeadlessWebService>();
        platform::Services::set_web(web_);
        std::vector<int> offered;
        for (int start = 1; start <= 10; ++start) {
            load();
            if (rate_us_open()) offered.push_back(start);
            // Rates at the first start, two starts before the dialog would first be offered.
            if (c.answer == Answer::settings_rate && start == 1) {
                click("MainMenuHandler.SettingsClicked");
                click("settings.RateUsClicked");
                EXPECT_TRUE(active("MainMenu/SettingsDialog"));
            }
            if (!rate_us_open()) continue;
            if (c.answer == Answer::not_now) click("RateUsHandler.NotNowClicked");
            if (c.answer == Answer::never) click("RateUsHandler.NeverClicked");
            if (c.answer == Answer::rate) click("RateUsHandler.RateUsClicked");
            EXPECT_FALSE(rate_us_open());
        }
        EXPECT_EQ(offered, c.offered_on);
        // Counting goes on whatever the answer.
        EXPECT_EQ(prefs_.get_int("RateIt", 0), 11);
        // Refusing and rating store the same 1. Only the opened store page, checked below, tells
        // them apart.
        EXPECT_EQ(prefs_.get_int("RateUs", 0), c.answer == Answer::not_now ? 0 : 1);
        const bool rated = c.answer == Answer::rate || c.answer == Answer::settings_rate;
        // The complete list is compared, so a store page opened twice fails as well.
        EXPECT_EQ(web_->opened(),
                  rated ? std::vector<std::string>{kStorePage} : std::vector<std::string>{});
    }
}

// A stored 5 is no multiple of 3, so nothing opens and 6 is written; the next start reads 6 and
// offers. With the answer stored as 1, a count of 9 no longer does.
TEST_F(MainMenuTest, StoredCountersAreReadBack) {
    prefs_.set_int("RateIt", 5);
    load();
    EXPECT_FALSE(rate_us_open());
    EXPECT_EQ(prefs_.get_int("RateIt", 0), 6);
    load();
    EXPECT_TRUE(rate_us_open());
    prefs_.set_int("RateUs", 1);
    prefs_.set_int("RateIt", 9);
    load();
    EXPECT_FALSE(rate_us_open());
}

// The start count edited by hand, or written by another game: it saturates at the top and a
// negative one counts from none.
TEST_F(MainMenuTest, AStoredStartCountOutOfRangeNeverWrapsRound) {
    // One more than this does not fit in an int, so the count has to stay where it is; the second
    // pass shows that it remains there.
    const int most = std::numeric_limits<int>::max();
    prefs_.set_int("RateIt", most);
    for (int start = 0; start < 2; ++start) {
        load();
        EXPECT_EQ(prefs_.get_int("RateIt", 0), most);
    }
    prefs_.set_int("RateIt", -4);
    load();
    EXPECT_TRUE(rate_us_open());  // counted as 0, a multiple of 3
    EXPECT_EQ(prefs_.get_int("RateIt", 0), 1);
    EXPECT_EQ(
        lines_with("Preferences: stored \"RateIt\" is -4, outside 0 to 2147483647; read as 0"), 1);
}

// Coming back from a dialog loads the menu again and counts as a start. With two events a start,
// the totals go 2, 4, 6.
TEST_F(MainMenuTest, EveryMainMenuStartReportsItsEventTwiceReturnsFromDialogsIncluded) {
    load();
    EXPECT_EQ(events_named("MainMenu_Scene_Start"), 2);
    click("MainMenuHandler.SettingsClicked");
    click("settings.BackButtonClicked");
    // The return does not load the scene within the click; the frames give it time to happen.
    frames(2);
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_EQ(events_named("MainMenu_Scene_Start"), 4);
    click("MainMenuHandler.AboutUsClicked");
    click("AboutUsHandler.BackButtonClicked");
    frames(2);
    EXPECT_EQ(events_named("MainMenu_Scene_Start"), 6);
    // Three starts from the initial 1 give 4, so returns from dialogs also bring the rate-us
    // question closer.
    EXPECT_EQ(prefs_.get_int("RateIt", 0), 4);
    EXPECT_EQ(engine_->scene_loads(), 3u);
}

TEST_F(MainMenuTest, MainMenuMusicStartsWithTheMenuAndPlayHandsOverToTheSelectionTrack) {
    load();
    EXPECT_TRUE(sound().mm->is_playing());
    const auto clicks = click_count();
    // Taken before the click so that the check after two more frames can show that the selection
    // opens inside the same scene, without a load.
    const auto loads = engine_->scene_loads();
    click("MainMenuHandler.PlayButtonClicked");
    EXPECT_EQ(click_count(), clicks + 1);
    EXPECT_FALSE(sound().mm->is_playing());
    EXPECT_TRUE(sound().ss->is_playing());
    EXPECT_TRUE(active("LevelSelection"));
    EXPECT_FALSE(active("MainMenu"));
    EXPECT_FALSE(active("DummyEnvironment"));
    frames(2);
    EXPECT_EQ(engine_->scene_loads(), loads);
}

// Frames, from the first one with the key down, in which an exit sequence showed the dialog.
std::vector<int> exit_frames(int held_frames, int total_frames, const std::function<void()>& step,
                             const std::function<int()>& shown) {
    // Holds the key in frames 0 to held_frames - 1 and releases it after that. A frame is recorded
    // when the count differs from the one before it.
    std::vector<int> at;
    // Starts from the current count, so dialogs opened earlier are not mistaken for new ones.
    int before = shown();
    for (int f = 0; f < total_frames; ++f) {
        // Set before the step, so that the frame being run already sees the new key state.
        engine::Input::set_key(engine::Key::Escape, f < held_frames);
        step();
        if (int now = shown(); now != before) {
            at.push_back(f);
            before = now;
        }
    }
    return at;
}

// Held for 92 frames, the key is down up to frame 91. The first sequence ends in frame 90, the
// second starts in 91 and ends 90 frames later, in 181. Held for 240, a third starts in 182 and
// ends in 272; by 273 the key is up, so there is no fourth.
TEST_F(MainMenuTest, BackKeyHeldRunsOneExitSequenceAtATimeAndTheNextRightAfter) {
    struct Case {
        const char* name;
        int held_frames;
        std::vector<int> shown_at;
    };
    // 1.5 s is 90 frames; a sequence that ends in frame f lets the next start in f + 1.
    const std::vector<Case> cases = {
        {"a short press", 1, {90}},
        {"held one frame past the first sequence", 92, {90, 181}},
        {"held for four seconds", 240, {90, 181, 272}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The total number of showing lines is compared below, so lines from the previous case
        // must not be counted.
        log_.clear();
        load();
        auto* handler = find("MainMenu").get_component<MainMenuHandler>();
        std::size_t most_running = 0;
        auto step = [&] {
            frames(1);
            // Sampled after each frame, so two sequences overlapping at any frame's end would be
            // seen.
            most_running = std::max(most_running, handler->running_sequence_count());
        };
        auto shown = [&] { return lines_with("Exit dialog: open"); };
        // 400 frames reach past 363, where a fourth dialog would open if the release were ignored.
        EXPECT_EQ(exit_frames(c.held_frames, 400, step, shown), c.shown_at);
        // The backdrop sequence is the handler's neighbour's; the handler runs one at most.
        EXPECT_LE(most_running, 1u);
        // Back to false once the last sequence is over.
        EXPECT_FALSE(handler->once);
        EXPECT_EQ(lines_with("Harkelby : Showing"), static_cast<int>(c.shown_at.size()));
    }
}

TEST_F(MainMenuTest, NoAdvertisementBeforeTheConsentIsAnswered) {
    // Takes back the answer given in SetUp, so the consent dialog opens.
    prefs_.delete_key("ConsentValue");
    load();
    EXPECT_TRUE(active("MainMenu/ConsentDialog"));
    engine::Input::set_key(engine::Key::Escape, true);
    // Longer than the 1.5 s sequence but too short for a second one, so exactly one exit dialog
    // opens although the key stays down.
    wait(1.6f);
    engine::Input::set_key(engine::Key::Escape, false);
    EXPECT_EQ(lines_with("Exit dialog: open"), 1);
    // The dialog still opens without consent, but the advertisement service must not even have
    // been started.
    EXPECT_FALSE(ads_->started());
    EXPECT_FALSE(ads_->showing().has_value());
}

TEST_F(MainMenuTest, SettingsShowTheVolumesInEffectAndTheSlidersChangeAndStoreThem) {
    // Only the music volume is stored. The effects slider must then show 0.8, the value in effect
    // when nothing is stored.
    prefs_.set_float("musicValue", 0.25f);
    load();
    click("MainMenuHandler.SettingsClicked");
    frames(1);
    auto& music = slider("settings.MusicSliderValueChanged");
    auto& effects = slider("settings.SoundSliderValueChanged");
    EXPECT_FLOAT_EQ(music.value(), 0.25f);
    EXPECT_FLOAT_EQ(effects.value(), 0.8f);
    // Opening the dialog stores nothing.
    EXPECT_FALSE(prefs_.has_key("fxValue"));

    // The new values are checked without running a frame, so moving a slider has to apply and
    // store them at once.
    music.slide_to(0.5f);
    effects.slide_to(0.3f);
    EXPECT_FLOAT_EQ(sound().mm->volume(), 0.5f);
    EXPECT_FLOAT_EQ(prefs_.get_float("musicValue", 0), 0.5f);
    EXPECT_FLOAT_EQ(prefs_.get_float("fxValue", 0), 0.3f);

    click("settings.BackButtonClicked");
    frames(2);
    // Read after the return to the menu: the changed volumes have to survive it.
    EXPECT_FLOAT_EQ(sound().musicValue, 0.5f);
    EXPECT_FLOAT_EQ(sound().soundValue, 0.3f);
}

struct LinkCase {
    const char* binding;
    // Pointer to the field of Links that holds the expected address, so the table follows the
    // shipped content instead of repeating its text.
    std::string Links::*address;
    bool click_sound;
};

TEST_F(MainMenuTest, LinkButtonsOpenTheirContentAddresses) {
    const std::vector<LinkCase> cases = {
        {"MainMenuHandler.OpenPrivacy", &Links::privacy_and_home, false},
        {"AboutUsHandler.Fb", &Links::facebook, true},
        {"AboutUsHandler.Yt", &Links::youtube, true},
        {"AboutUsHandler.Gplus", &Links::googleplus, true},
        {"AboutUsHandler.Tw", &Links::twitter, true},
        {"AboutUsHandler.MoreAppsButton", &Links::developer_page, true},
        {"AboutUsHandler.PrivacyPolicy", &Links::privacy_policy, true},
    };
    load();
    click("MainMenuHandler.AboutUsClicked");
    EXPECT_TRUE(active("MainMenu/AboutUsDialog"));
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.binding);
        const auto clicks = click_count();
        // Counts are compared with those before the click, since the pages and clicks of earlier
        // rows add up in the same service.
        const auto opened = web_->opened().size();
        click(c.binding);
        // Exactly one new page. On failure the test stops here, before back() could be called on
        // an empty list.
        ASSERT_EQ(web_->opened().size(), opened + 1);
        EXPECT_EQ(web_->opened().back(), menu_test::shipped().links.*c.address);
        EXPECT_EQ(click_count(), clicks + (c.click_sound ? 1 : 0));
    }
    // The two privacy buttons must lead to different addresses; if they were equal, swapped
    // bindings would pass the loop above.
    EXPECT_NE(menu_test::shipped().links.privacy_and_home,
              menu_test::shipped().links.privacy_policy);
}

// The offer returns until it is claimed, not only once: two starts without a claim both show it.
// The claim stores the flag, and three further starts neither show it nor add to the 1000 coins.
TEST_F(MainMenuTest, WelcomeBonusIsOfferedAtEveryStartUntilClaimedOnce) {
    prefs_.delete_key("welcomeBonus");
    load();
    EXPECT_TRUE(active("MainMenu/WelcomeBonusDialog"));
    load();
    EXPECT_TRUE(active("MainMenu/WelcomeBonusDialog"));
    const auto clicks = click_count();
    click("welcomebonus.Onclaim");
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(prefs_.get_int("welcomeBonus", 0), 1);
    EXPECT_FALSE(active("MainMenu/WelcomeBonusDialog"));
    // Claiming plays no click sound, unlike the play button.
    EXPECT_EQ(click_count(), clicks);
    for (int start = 0; start < 3; ++start) {
        load();
        EXPECT_FALSE(active("MainMenu/WelcomeBonusDialog"));
    }
    EXPECT_EQ(coins(), 1000);
}

TEST_F(MainMenuTest, BackdropTurnsTheRobotIntoTheFlyingCarAndLevelsItOut) {
    load();
    struct Moment {
        float at;
        bool converter, groundcam, flyingcar;
    };
    // Pairs of moments just before and after each change: the converter replaces the ground camera
    // at about 7 s, and the flying car replaces the converter at about 8.5 s.
    const std::vector<Moment> moments = {
        {6.9f, false, true, false},
        {7.1f, true, false, false},
        {8.4f, true, false, false},
        {8.6f, false, false, true},
    };
    float clock = 0.0f;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        // The moments are absolute times, so only the difference is waited: 0.2 s from 6.9 to 7.1.
        wait(m.at - clock);
        clock = m.at;
        EXPECT_EQ(active("DummyEnvironment/Converter"), m.converter);
        EXPECT_EQ(active("DummyEnvironment/GroundCam"), m.groundcam);
        EXPECT_EQ(active("DummyEnvironment/FlyingCar"), m.flyingcar);
    }
    auto& car = find("DummyEnvironment/FlyingCar").transform();
    const glm::vec3 banked = car.euler_angles();
    // The car has to be tilted to begin with, or the levelling check below would prove nothing.
    ASSERT_GT(std::abs(banked.z), 1.0f);
    wait(14.6f - clock);
    const glm::vec3 level = car.euler_angles();
    // Only the roll goes to zero; pitch and yaw keep the values they had at 8.6 s.
    EXPECT_NEAR(level.z, 0.0f, 1e-3f);
    EXPECT_NEAR(level.x, banked.x, 1e-3f);
    EXPECT_NEAR(level.y, banked.y, 1e-3f);
    auto* live = find("MainMenu").get_component<MainMenuLive>();
    // Brings the clock to 17.7 s, by which time the backdrop's sequences must have ended and not
    // keep running behind the menu.
    wait(3.1f);
    EXPECT_EQ(live->running_sequence_count(), 0u);
}

// Resets the global time on both sides, because each case runs frames on an engine of its own.
class LoadingFade : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::reset(); }
    void TearDown() override { engine::Time::reset(); }
};

// With a step of 0.3 the opacity goes 0.7, 0.4, 0.1 and then stops at 0 instead of -0.2. A step of
// 0 leaves it at 1.
TEST_F(LoadingFade, LowersTheOpacityStepByStepDownToNothing) {
    struct Case {
        float step;
        std::vector<float> alphas;  // after each 0.05 s
    };
    const std::vector<Case> cases = {
        {0.3f, {0.7f, 0.4f, 0.1f, 0.0f, 0.0f}},
        {0.5f, {0.5f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {0.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        engine::Engine eng;
        // The step is copied into the builder, which passes it to the component before the scene's
        // first frame.
        eng.register_scene("S", [step = c.step](engine::Scene& s) {
            auto& o = s.create_object("Loading");
            auto& image = o.add_component<engine::Image>(glm::vec4{0.2f, 0.3f, 0.4f, 1.0f});
            auto& fade = o.add_component<LoadingHandler>();
            fade.LoadingLayer = image;
            fade.alphaDecreaseAmount = step;
        });
        eng.load_scene_now("S");
        auto* image = eng.scene()->find("Loading")->get_component<engine::Image>();
        // The first step is due in the very first frame, so this tiny one is enough to reach 0.7;
        // the later ones come 0.05 s apart.
        eng.frame(0.001f);
        for (float expected : c.alphas) {
            // Checked before the next frame is run, so the first expected value belongs to the
            // short frame above.
            EXPECT_NEAR(image->color.w, expected, 1e-5f);
            eng.frame(0.05f);
        }
        // The fade may change only the opacity, never the colour itself.
        EXPECT_FLOAT_EQ(image->color.x, 0.2f);
        EXPECT_FLOAT_EQ(image->color.z, 0.4f);
    }
}

}  // namespace
}  // namespace velmaro
