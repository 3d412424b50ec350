// An answer stored in an earlier run starts the ads however the run begins, here straight in
// a level as --level starts it; with no answer nothing is served.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "game/PlayedLevelKit.hpp"
#include "level/GpUiManager.hpp"
#include "platform/AdMediation.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/Services.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"

namespace velmaro {
namespace {

class StoredConsentTest : public played_level::PlayedLevel {
protected:
    // `level` none: from the splash, as a plain start of the game.
    void start_level_with_consent(std::optional<int> level, std::optional<int> consent) {
        GameOptions options;
        options.data_dir = dir_;
        options.content_dir = ContentLoader::default_directory();
        options.level = level;
        game_ = std::make_unique<Game>(options);
        if (consent) game_->preferences().set_int("ConsentValue", *consent);
        game_->start();
    }
    platform::SimulatedAdNetwork& ads() { return platform::Services::simulated_ads(); }
    bool video_ready() {
        return ads().is_rewarded_video_ready(platform::AdMediation::kRewardedVideo);
    }
    platform_test::LogCapture log_;
};

TEST_F(StoredConsentTest, AStoredAnswerStartsTheAdsInALevelEnteredDirectly) {
    struct Case {
        std::optional<int> stored;
        std::optional<bool> consent;  // what the mediation was started with; none: not started
    };
    const Case cases[] = {{2, true}, {1, false}, {std::nullopt, std::nullopt}, {0, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? *c.stored : -1);
        game_.reset();
        std::filesystem::remove_all(dir_);
        platform::Services::reset();
        platform::Services::use_headless_defaults();
        log_.clear();
        start_level_with_consent(2, c.stored);
        wait(0.5f);
        ASSERT_TRUE(screen_is("gameplay"));
        EXPECT_EQ(ads().user_consent(), c.consent);
        // Started: the first video is on its way, as after an answer on the main menu.
        EXPECT_EQ(video_ready(), c.consent.has_value());
        EXPECT_EQ(log_.count_containing("Harkelby : InitEveryThingAfterConsent"),
                  c.consent ? 1u : 0u);
    }
}

// Through the main menu the dialog keeps its own rule: an accepted answer starts the ads once,
// not once more from the stored answer; a declined one asks again, with the ads started.
TEST_F(StoredConsentTest, OnTheMainMenuTheAdsStartOnce) {
    for (const int stored : {2, 1}) {
        SCOPED_TRACE(stored);
        game_.reset();
        std::filesystem::remove_all(dir_);
        platform::Services::reset();
        platform::Services::use_headless_defaults();
        log_.clear();
        start_level_with_consent(std::nullopt, stored);
        wait(1.0f);
        ASSERT_TRUE(screen_is("main-menu"));
        EXPECT_EQ(dialog_open("consent"), stored == 1);
        EXPECT_EQ(log_.count_containing("Harkelby : InitEveryThingAfterConsent"), 1u);
        EXPECT_EQ(ads().user_consent(), stored == 2);
    }
}

// The revive offer of a level started from the command line finds its video.
TEST_F(StoredConsentTest, TheReviveVideoOfADirectlyEnteredLevelPlays) {
    start_level_with_consent(2, 2);
    wait(10.1f);
    click("ObjectiveDialogueHandler.OkButtonClicked");
    GpUiManager::instance->timerFiller->set_fill_amount(0.001f);
    wait(0.5f);
    ASSERT_TRUE(dialog_open("revive"));
    click("LevelEndHandler.WatchVideoClicked");
    EXPECT_EQ(log_.count_containing("NotRewardedVideoAvailable"), 0);
    ASSERT_TRUE(ads().finish());
    wait(0.2f);
    EXPECT_FALSE(dialog_open("level-failed"));
    EXPECT_NEAR(GpUiManager::instance->timerFiller->fill_amount(), 0.5f, 0.01f);
}

}  // namespace
}  // namespace velmaro
