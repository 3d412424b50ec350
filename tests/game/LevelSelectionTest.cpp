/*
 * Clicks through the level selection screen and checks which cards are locked and what a card, the
 * back button, the contracts page and a rewarded video change. open_selection reaches the screen
 * from the main menu, and click calls a handler by name with an optional argument. Results are
 * read from active objects, GameConstants flags, the LevelsUnlocked preference and reported
 * events. Lock states are compared as whole lists, locked_cards against from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestKit.hpp"

namespace velmaro {
namespace {

using menu_test::MenuTest;

class LevelSelectionTest : public MenuTest {
protected:
    // The base setup runs first, so nothing in it can override these three values, and they are in
    // place before a test loads the menu.
    void SetUp() override {
        MenuTest::SetUp();
        prefs_.set_int("ConsentValue", 2);
        prefs_.set_int("welcomeBonus", 1);
        prefs_.set_int("RobotSelectionFirstTime", 1);
    }

    // The flag is cleared first, because PlayLevel left over from a card click would lead past the
    // menu into a level. The ASSERT ends only this helper, not the calling test.
    void open_selection() {
        GameConstants::PlayLevel = false;
        load();
        click("MainMenuHandler.PlayButtonClicked");
        ASSERT_TRUE(active("LevelSelection"));
    }

    // Indices count from 0 and card names from 1, so index 7 is Card8.
    std::string card(int index) {
        return "LevelSelection/SimpleLevels/LevelCards/Card" + std::to_string(index + 1);
    }
    // Both locked-state elements agree, or the card is reported as neither.
    bool locked(int index) {
        const bool mark = active(card(index) + "/Lock");
        const bool video = active(card(index) + "/WatchVideoButton");
        EXPECT_EQ(mark, video) << "card " << index;
        return mark && video;
    }
    // The bound is inclusive because TotalLevels is used as the last card index, not as a count.
    std::vector<int> locked_cards() {
        std::vector<int> out;
        for (int i = 0; i <= GameConstants::TotalLevels; ++i) {
            if (locked(i)) out.push_back(i);
        }
        return out;
    }
    // The expected counterpart of locked_cards. A first index past TotalLevels gives an empty
    // list, meaning that no card is locked.
    static std::vector<int> from(int first) {
        std::vector<int> out;
        for (int i = first; i <= GameConstants::TotalLevels; ++i) out.push_back(i);
        return out;
    }
};

// LevelsUnlocked holds the highest open index, so 3 leaves the cards from 4 on locked. An absent
// key behaves like 0: max(-1, 0) + 1 is 1, and the first card is open even on a fresh install.
TEST_F(LevelSelectionTest, StoryCardsAboveTheUnlockIndexAreLocked) {
    struct Case {
        const char* name;
        int unlocked;  // -1: absent
    };
    const std::vector<Case> cases = {{"fresh install", -1}, {"three", 3}, {"all", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unlocked < 0) {
            prefs_.delete_key("LevelsUnlocked");
        } else {
            prefs_.set_int("LevelsUnlocked", c.unlocked);
        }
        open_selection();
        // Only the story cards are on this page; contract levels have their own.
        EXPECT_EQ(find("LevelSelection/SimpleLevels/LevelCards").child_count(), 12u);
        EXPECT_EQ(locked_cards(), from(std::max(c.unlocked, 0) + 1));
    }
}

TEST_F(LevelSelectionTest, AnUnlockedCardOpensTheRobotSelectionInsideTheSameLoad) {
    prefs_.set_int("LevelsUnlocked", 2);
    open_selection();
    const auto loads = engine_->scene_loads();
    // Set to true beforehand so that the check below proves the click clears it.
    GameConstants::isWatchVideoLevel = true;
    const auto clicks = click_count();
    click("LevelSelectionScript.LevelCardClicked", "2");
    EXPECT_EQ(click_count(), clicks + 1);
    EXPECT_TRUE(active("RobotSelection"));
    EXPECT_FALSE(active("LevelSelection"));
    EXPECT_EQ(GameConstants::currentLevel, 2);
    EXPECT_FALSE(GameConstants::isWatchVideoLevel);
    EXPECT_TRUE(GameConstants::PlayLevel);
    // Event names count from 1, so index 2 is reported as number 3.
    EXPECT_EQ(events_named("Level_CardClicked_No_3"), 1);
    frames(2);
    // The same load count after two more frames shows that the panels were switched without
    // reloading the scene.
    EXPECT_EQ(engine_->scene_loads(), loads);
}

TEST_F(LevelSelectionTest, ALockedCardStaysOnScreenButSetsPlayLevelSoBackLeadsIntoALevel) {
    open_selection();
    const auto clicks = click_count();
    click("LevelSelectionScript.LevelCardClicked", "5");
    EXPECT_EQ(click_count(), clicks + 1);
    EXPECT_TRUE(active("LevelSelection"));
    EXPECT_FALSE(active("RobotSelection"));
    EXPECT_EQ(GameConstants::currentLevel, 0);
    EXPECT_TRUE(GameConstants::PlayLevel);
    // The click is reported even though the locked card did not open and currentLevel stayed at 0.
    EXPECT_EQ(events_named("Level_CardClicked_No_6"), 1);

    click("LevelSelectionScript.backButtonPressed");
    frames(2);
    // The router finds the flag and opens the gameplay, not the main menu.
    EXPECT_FALSE(active("MainMenu"));
    // The flag has been consumed, so it cannot send a later menu load into a level again.
    EXPECT_FALSE(GameConstants::PlayLevel);
}

// The counterpart of the case above: with PlayLevel still false, the same button leads to the main
// menu.
TEST_F(LevelSelectionTest, BackWithoutAChoiceReturnsToTheMainMenu) {
    open_selection();
    click("LevelSelectionScript.backButtonPressed");
    frames(2);
    EXPECT_TRUE(active("MainMenu"));
}

// Each level has its own event name, so the count is 1 in every round although the rounds share
// one test.
TEST_F(LevelSelectionTest, ContractCardsAlwaysOpenWhateverIsUnlocked) {
    for (int level = 12; level <= 17; ++level) {
        SCOPED_TRACE(level);
        open_selection();
        click("LevelSelectionScript.LevelCardClicked", std::to_string(level));
        EXPECT_TRUE(active("RobotSelection"));
        EXPECT_EQ(GameConstants::currentLevel, level);
        EXPECT_EQ(events_named("Level_CardClicked_No_" + std::to_string(level + 1)), 1);
        GameConstants::PlayLevel = false;
    }
    // Opening contract levels must not create the story progress key.
    EXPECT_FALSE(prefs_.has_key("LevelsUnlocked"));
}

TEST_F(LevelSelectionTest, TheContractsPageShowsOnReleaseAndTheStoryPageComesBack) {
    open_selection();
    auto* contracts = bound("LevelSelectionScript.ContractsButtonUp");
    ASSERT_NE(contracts, nullptr);
    const auto clicks = click_count();
    // Pressing alone changes no page and counts no click; both happen on release.
    ASSERT_TRUE(contracts->press());
    EXPECT_TRUE(active("LevelSelection/SimpleLevels"));
    EXPECT_EQ(click_count(), clicks);
    ASSERT_TRUE(contracts->release());
    EXPECT_FALSE(active("LevelSelection/SimpleLevels"));
    EXPECT_TRUE(active("LevelSelection/ContractsPage"));
    EXPECT_EQ(click_count(), clicks + 1);
    click("LevelSelectionScript.BackToSimpleLevelsPressed");
    EXPECT_TRUE(active("LevelSelection/SimpleLevels"));
    EXPECT_EQ(click_count(), clicks + 2);
}

TEST_F(LevelSelectionTest, TheLockMarkOnlyClicks) {
    open_selection();
    const auto clicks = click_count();
    click("LevelSelectionScript.LockClicked");
    EXPECT_EQ(click_count(), clicks + 1);
    EXPECT_FALSE(GameConstants::PlayLevel);
    EXPECT_TRUE(active("LevelSelection"));
}

// The preference stores a single highest index, so raising it from 3 to 7 opens 4, 5 and 6 along
// with the chosen card.
TEST_F(LevelSelectionTest, AVideoForCardSevenUnlocksFourToSevenAtOnce) {
    prefs_.set_int("LevelsUnlocked", 3);
    ready_rewarded_video();
    open_selection();
    click("LevelSelectionScript.watchVideoToPlay", "7");
    EXPECT_EQ(events_named("Rewarded_Ad_Click"), 1);
    // Still locked while the video plays; the reward comes only at its end.
    EXPECT_TRUE(locked(7));
    watch_video_to_the_end();
    EXPECT_EQ(prefs_.get_int("LevelsUnlocked", 0), 7);
    EXPECT_TRUE(GameConstants::isWatchVideoLevel);
    EXPECT_EQ(GameConstants::currentLevel, 7);
    EXPECT_EQ(locked_cards(), from(8));
    // The player is not moved on; the card is chosen with a normal click, a normal play.
    EXPECT_TRUE(active("LevelSelection"));
    click("LevelSelectionScript.LevelCardClicked", "7");
    EXPECT_TRUE(active("RobotSelection"));
    // The normal click clears the flag that the reward had set.
    EXPECT_FALSE(GameConstants::isWatchVideoLevel);
}

TEST_F(LevelSelectionTest, WithoutAVideoNothingUnlocksButTheClickIsStillReported) {
    prefs_.set_int("LevelsUnlocked", 3);
    open_selection();
    click("LevelSelectionScript.watchVideoToPlay", "9");
    EXPECT_EQ(events_named("Rewarded_Ad_Click"), 1);
    // The text has to match the logged message letter for letter, spelling included.
    EXPECT_EQ(lines_with("No Video is Availble, Please Try Later."), 1);
    // A few more frames would reveal an unlock that arrives late.
    frames(5);
    EXPECT_EQ(prefs_.get_int("LevelsUnlocked", 0), 3);
    EXPECT_FALSE(GameConstants::isWatchVideoLevel);
    EXPECT_EQ(locked_cards(), from(4));
}

TEST_F(LevelSelectionTest, AVideoClosedBeforeItsEndUnlocksNothing) {
    ready_rewarded_video();
    open_selection();
    click("LevelSelectionScript.watchVideoToPlay", "4");
    // Fatal, because without an ad that could be closed the rest would prove nothing.
    ASSERT_TRUE(ads_->close());
    frames(3);
    // The key is not even created, so an abandoned video leaves a fresh install unchanged.
    EXPECT_FALSE(prefs_.has_key("LevelsUnlocked"));
    EXPECT_TRUE(locked(4));
}

TEST_F(LevelSelectionTest, TheRouterOpensTheScreenAfterNextWithTheLocksOfThatMoment) {
    prefs_.set_int("LevelsUnlocked", 5);
    // The flag is set before the load, because the router reads it then. With 5 stored, the locks
    // start at index 6 without any click in between.
    GameConstants::TakeToSs = true;
    load();
    EXPECT_TRUE(active("LevelSelection"));
    EXPECT_FALSE(active("MainMenu"));
    EXPECT_EQ(locked_cards(), from(6));
}

}  // namespace
}  // namespace velmaro
