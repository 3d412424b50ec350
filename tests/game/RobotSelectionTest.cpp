/*
 * Plays the robot shop screen through its button bindings and checks the result on screen, in the
 * handler's fields and in the stored preferences. A test first writes the preferences it needs,
 * then calls open_robots(), which loads the scene and clicks through the main menu and level card
 * 0. From there it presses buttons and reads back what they changed. Tests that are not about the
 * first-visit hint store RobotSelectionFirstTime as 1 before opening, because the hint would
 * otherwise hold back the buttons in kHeldBack. Choices that must outlive a scene load travel in
 * the GameConstants statics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "MenuTestKit.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "menus/RobotSelectionHandler.hpp"

namespace velmaro {
namespace {

using menu_test::MenuTest;

// Every button the hint disables, by binding.
const std::vector<std::pair<std::string, std::string>> kHeldBack = {
    {"RobotSelectionHandler.SelectClicked", ""},
    {"RobotSelectionHandler.BackClicked", ""},
    {"RobotSelectionHandler.ArrowClicked", "true"},
    {"RobotSelectionHandler.ArrowClicked", "false"},
    {"RobotSelectionHandler.NoClicked", ""},
    {"RobotSelectionHandler.watchVideoToGetCoins", ""},
};

// Buttons are addressed by binding plus argument, other objects by their scene path. The argument
// matters: the two arrows share one binding, and so do the OK buttons of two dialogs.
class RobotSelectionTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Both keys are stored here so that a test's first load() already finds them.
        prefs_.set_int("ConsentValue", 2);
        prefs_.set_int("welcomeBonus", 1);
    }

    // A main-menu start, as at the start of a run: no level chosen yet.
    void open_robots() {
        // PlayLevel is static and outlives a scene. Left true by an earlier opening, it would send
        // this load into gameplay, and the main menu click below would have no menu to act on.
        GameConstants::PlayLevel = false;
        load();
        click("MainMenuHandler.PlayButtonClicked");
        click("LevelSelectionScript.LevelCardClicked", "0");
        // A failed ASSERT returns from this helper only, so the calling test would still run on.
        // ASSERT also needs the helper to return void.
        ASSERT_TRUE(active("RobotSelection"));
    }
    // Looks the handler up at each call, so it follows the scene now loaded. A reference kept from
    // before open_robots() would belong to the previous scene. The screen must exist, since the
    // result is dereferenced at once.
    RobotSelectionHandler& handler() {
        return *find("RobotSelection").get_component<RobotSelectionHandler>();
    }
    // Reads the label itself, so a label that lags behind the stored coins() shows up as a
    // difference.
    std::string shown_balance() { return handler().totalCoinsText->text; }
    // The binding must exist in the scene and its button must carry an AnimationPlayer, since both
    // are dereferenced here.
    bool attention_on(const std::string& binding, const std::string& arg = "") {
        auto* animation =
            bound(binding, arg)->game_object().get_component<engine::AnimationPlayer>();
        return animation->is_playing("Attention");
    }
    // Reads x alone. The tests compare it with 0.8, the scale a button is expected to rest at once
    // its Attention animation has stopped.
    float scale_of(const std::string& binding, const std::string& arg = "") {
        return bound(binding, arg)->transform().local_scale().x;
    }
    // Clicks the right arrow (argument "false"; the left one is "true") `robot` times, so the
    // screen must be showing robot 0. Called with 2 while robot 1 is shown, it would reach robot 3
    // and fail the check.
    void page_to(int robot) {
        for (int i = 0; i < robot; ++i) click("RobotSelectionHandler.ArrowClicked", "false");
        ASSERT_EQ(handler().currentRobot, robot);
    }
    // True when every button the hint holds back is visible-or-hidden as usual but pressable.
    bool held_back() {
        // One missing or interactable button is enough for false. EXPECT_FALSE(held_back())
        // therefore proves that at least one button is free, not that all of them are.
        for (const auto& [name, arg] : kHeldBack) {
            engine::Button* b = bound(name, arg);
            if (b == nullptr || b->interactable) return false;
        }
        return true;
    }
};

// With no RobotSelectionFirstTime stored, opening the screen starts the hint, which leads through
// Buy, Yes and OK in that order. The walk looks like a purchase, yet it ends with the same 700
// coins and no robot key stored.
TEST_F(RobotSelectionTest, FirstVisitWalksThroughBuyingWithoutTakingACoin) {
    prefs_.set_int("coins", 700);
    open_robots();
    // The flag is stored as the hint starts, not when it ends, so a hint left halfway still counts
    // as seen.
    EXPECT_EQ(prefs_.get_int("RobotSelectionFirstTime", 0), 1);
    EXPECT_TRUE(handler().isShowingTutorial);
    EXPECT_TRUE(held_back());
    // While the hint runs, robot 0 is presented as not yet owned: no Select button and a Buy
    // button to press. Once the hint is over the two have changed places again.
    EXPECT_FALSE(active("RobotSelection/SelectButton"));
    EXPECT_FALSE(active("RobotSelection/Details/SelectedImage"));
    EXPECT_TRUE(pressable("RobotSelectionHandler.BuyClicked"));
    EXPECT_TRUE(attention_on("RobotSelectionHandler.BuyClicked"));

    click("RobotSelectionHandler.BuyClicked");
    EXPECT_TRUE(active("RobotSelection/ConfirmationDialog"));
    EXPECT_FALSE(attention_on("RobotSelectionHandler.BuyClicked"));
    // Each click ends the animation on its own button, leaving it at 0.8, and starts the one on
    // the button to press next.
    EXPECT_FLOAT_EQ(scale_of("RobotSelectionHandler.BuyClicked"), 0.8f);
    EXPECT_TRUE(attention_on("RobotSelectionHandler.YesClicked"));
    EXPECT_FALSE(pressable("RobotSelectionHandler.NoClicked"));

    click("RobotSelectionHandler.YesClicked");
    EXPECT_FALSE(active("RobotSelection/ConfirmationDialog"));
    EXPECT_TRUE(active("RobotSelection/PurchaseSuccessfulDialog"));
    EXPECT_FLOAT_EQ(scale_of("RobotSelectionHandler.YesClicked"), 0.8f);
    EXPECT_TRUE(attention_on("RobotSelectionHandler.OkButtonClicked", "false"));
    // The success dialog is already up here, so a charge made by the Yes click would show.
    EXPECT_EQ(coins(), 700);

    click("RobotSelectionHandler.OkButtonClicked", "false");
    EXPECT_FALSE(active("RobotSelection/PurchaseSuccessfulDialog"));
    EXPECT_FALSE(handler().isShowingTutorial);
    EXPECT_FLOAT_EQ(scale_of("RobotSelectionHandler.OkButtonClicked", "false"), 0.8f);
    EXPECT_FALSE(attention_on("RobotSelectionHandler.OkButtonClicked", "false"));
    EXPECT_TRUE(pressable("RobotSelectionHandler.SelectClicked"));
    EXPECT_TRUE(pressable("RobotSelectionHandler.ArrowClicked", "false"));
    EXPECT_FALSE(active("RobotSelection/LeftArrow"));
    EXPECT_FALSE(active("RobotSelection/BuyButton"));
    EXPECT_EQ(coins(), 700);
    EXPECT_EQ(shown_balance(), "700");
    // has_key() is stricter than reading a value: even a stored 0 would fail.
    for (const char* key : {"robot1", "robot2", "robot3"}) EXPECT_FALSE(prefs_.has_key(key)) << key;
}

// The hint is cut after its first step, with the Yes click still to come. The stored flag survives
// restart_application(), so the second opening shows no hint.
TEST_F(RobotSelectionTest, TheHintRunsOnceEvenWhenLeftHalfway) {
    open_robots();
    ASSERT_TRUE(handler().isShowingTutorial);
    click("RobotSelectionHandler.BuyClicked");
    // Leaving the game here: the next visit is an ordinary one.
    restart_application();
    open_robots();
    EXPECT_FALSE(handler().isShowingTutorial);
    EXPECT_TRUE(pressable("RobotSelectionHandler.SelectClicked"));
    EXPECT_FALSE(held_back());
}

// Tries both sides of the price: 1500 coins buy robot 1, 1499 do not. A purchase must lower the
// balance by the price, and a refusal must leave it alone.
TEST_F(RobotSelectionTest, BuyingNeedsAtLeastThePriceAndTakesExactlyIt) {
    struct Case {
        const char* name;
        int robot;
        int balance;
        bool bought;
    };
    const std::vector<Case> cases = {
        {"exactly the price of robot 1", 1, 1500, true},
        {"one coin short of robot 1", 1, 1499, false},
        {"more than robot 2 costs", 2, 4200, true},
        {"exactly the price of robot 3", 3, 5000, true},
        {"nothing at all", 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store. The first buys robot 1, and the second needs it unowned
        // again.
        for (const char* key : {"robot1", "robot2", "robot3"}) prefs_.delete_key(key);
        prefs_.set_int("RobotSelectionFirstTime", 1);
        prefs_.set_int("coins", c.balance);
        open_robots();
        page_to(c.robot);
        // The price comes from the shipped content, but the balances in the table are literals:
        // 1500, 1499 and 5000 must change along with the prices they are named after.
        const int price = menu_test::shipped().robots[static_cast<std::size_t>(c.robot)].price;
        EXPECT_EQ(handler().cost->text, std::to_string(price));
        EXPECT_FALSE(active("RobotSelection/SelectButton"));
        click("RobotSelectionHandler.BuyClicked");
        click("RobotSelectionHandler.YesClicked");
        const std::string key = "robot" + std::to_string(c.robot);
        if (c.bought) {
            EXPECT_TRUE(active("RobotSelection/PurchaseSuccessfulDialog"));
            EXPECT_EQ(coins(), c.balance - price);
            EXPECT_EQ(shown_balance(), std::to_string(c.balance - price));
            EXPECT_EQ(prefs_.get_int(key, 0), 1);
            EXPECT_TRUE(active("RobotSelection/SelectButton"));
            // The argument picks the dialog: "false" closes the success one, "true" the one for
            // too few coins.
            click("RobotSelectionHandler.OkButtonClicked", "false");
            EXPECT_FALSE(active("RobotSelection/PurchaseSuccessfulDialog"));
        } else {
            EXPECT_TRUE(active("RobotSelection/NotEnoughCoinsDialog"));
            EXPECT_FALSE(active("RobotSelection/PurchaseSuccessfulDialog"));
            EXPECT_EQ(coins(), c.balance);
            // A refusal must not leave even a 0 under the robot's key.
            EXPECT_FALSE(prefs_.has_key(key));
            click("RobotSelectionHandler.OkButtonClicked", "true");
            EXPECT_FALSE(active("RobotSelection/NotEnoughCoinsDialog"));
            EXPECT_TRUE(active("RobotSelection/BuyButton"));
        }
    }
}

// Robot 2 can be bought with 4200 coins, so 9000 are plenty and only the No click can be what
// prevents the purchase.
TEST_F(RobotSelectionTest, NoClosesTheConfirmationAndBuysNothing) {
    prefs_.set_int("RobotSelectionFirstTime", 1);
    prefs_.set_int("coins", 9000);
    open_robots();
    page_to(2);
    click("RobotSelectionHandler.BuyClicked");
    // Counted between the two clicks, so the one added afterwards belongs to No.
    const auto clicks = click_count();
    click("RobotSelectionHandler.NoClicked");
    EXPECT_EQ(click_count(), clicks + 1);
    EXPECT_FALSE(active("RobotSelection/ConfirmationDialog"));
    EXPECT_EQ(coins(), 9000);
    EXPECT_FALSE(prefs_.has_key("robot2"));
}

// Storing robot2 makes ownership alternate along the row: 0 owned, 1 not, 2 owned, 3 not. Select
// and Buy must therefore swap at every step, in both directions.
TEST_F(RobotSelectionTest, PagingShowsEachRobotAndStopsAtBothEnds) {
    prefs_.set_int("RobotSelectionFirstTime", 1);
    prefs_.set_int("robot2", 1);
    open_robots();
    const Content& content = menu_test::shipped();
    for (int robot = 0; robot < 4; ++robot) {
        SCOPED_TRACE(robot);
        // Robot 0 is on screen from the start, so three clicks serve four robots.
        if (robot > 0) click("RobotSelectionHandler.ArrowClicked", "false");
        const RobotRecord& r = content.robots[static_cast<std::size_t>(robot)];
        // Looks at all four showcases each time, so one left on from the previous page is caught.
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(active("RobotSelection/Showcases/Robot" + std::to_string(other)),
                      other == robot);
        }
        EXPECT_FLOAT_EQ(handler().stamina->fill_amount(), r.ratings.stamina);
        EXPECT_FLOAT_EQ(handler().health->fill_amount(), r.ratings.health);
        EXPECT_FLOAT_EQ(handler().energy->fill_amount(), r.ratings.energy);
        EXPECT_FLOAT_EQ(handler().power->fill_amount(), r.ratings.power);
        EXPECT_EQ(handler().cost->text, std::to_string(r.price));
        EXPECT_EQ(active("RobotSelection/LeftArrow"), robot > 0);
        EXPECT_EQ(active("RobotSelection/RightArrow"), robot < 3);
        // Robot 0 counts as owned with no key stored for it.
        const bool owned = robot == 0 || robot == 2;
        EXPECT_EQ(active("RobotSelection/SelectButton"), owned);
        EXPECT_EQ(active("RobotSelection/Details/SelectedImage"), owned);
        EXPECT_EQ(active("RobotSelection/BuyButton"), !owned);
    }
    for (int robot = 2; robot >= 0; --robot) click("RobotSelectionHandler.ArrowClicked", "true");
    EXPECT_EQ(handler().currentRobot, 0);
    EXPECT_FALSE(pressable("RobotSelectionHandler.ArrowClicked", "true"));

    // The screen always opens on robot 0.
    page_to(2);
    // Reopens the screen from the level card without load(), so the return to robot 0 does not
    // come from open_robots() starting afresh.
    click("RobotSelectionHandler.BackClicked");
    click("LevelSelectionScript.LevelCardClicked", "0");
    EXPECT_EQ(handler().currentRobot, 0);
    EXPECT_TRUE(active("RobotSelection/Showcases/Robot0"));
}

// From 40 coins, two full videos give 140 and then 240. A third is closed early and a fourth is
// asked for when none is ready. Neither pays, but both clicks are counted, which makes four
// events.
TEST_F(RobotSelectionTest, EachWatchedVideoAddsAHundredCoins) {
    prefs_.set_int("RobotSelectionFirstTime", 1);
    prefs_.set_int("coins", 40);
    ready_rewarded_video();
    open_robots();
    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE(video);
        click("RobotSelectionHandler.watchVideoToGetCoins");
        EXPECT_EQ(events_named("Rewarded_Ad_Click"), video);
        watch_video_to_the_end();
        EXPECT_EQ(coins(), 40 + 100 * video);
        EXPECT_EQ(handler().totalCoins, 40 + 100 * video);
        EXPECT_EQ(shown_balance(), std::to_string(40 + 100 * video));
        EXPECT_EQ(lines_with("Adding Coins"), video);
        frames(2);  // the next video loads
    }
    click("RobotSelectionHandler.watchVideoToGetCoins");
    ASSERT_TRUE(ads_->close());
    frames(2);
    EXPECT_EQ(coins(), 240);
    ads_->set_rewarded_ready(false);
    frames(2);
    click("RobotSelectionHandler.watchVideoToGetCoins");
    EXPECT_EQ(lines_with("No Video is Availble, Please Try Later."), 1);
    EXPECT_EQ(events_named("Rewarded_Ad_Click"), 4);
    EXPECT_EQ(coins(), 240);
}

// A balance edited by hand, or written by another game, is read through its range: a debt
// counts as no coins, and a full purse stays full instead of wrapping round.
TEST_F(RobotSelectionTest, AVideoOnAStoredBalanceOutOfRangeNeverWrapsIt) {
    // Pairs of stored balance and balance after one video. -1 reads as 0 and so ends at 100, not
    // 99. The maximum minus 50 would pass the limit by 50, so it stops at the maximum.
    const std::vector<std::pair<int, int>> cases = {
        {-1, 100},
        {std::numeric_limits<int>::min(), 100},
        {std::numeric_limits<int>::max() - 50, std::numeric_limits<int>::max()},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    prefs_.set_int("RobotSelectionFirstTime", 1);
    for (const auto& [stored, after] : cases) {
        SCOPED_TRACE(stored);
        prefs_.set_int("coins", stored);
        ready_rewarded_video();
        open_robots();
        EXPECT_EQ(shown_balance(), std::to_string(std::max(stored, 0)));
        click("RobotSelectionHandler.watchVideoToGetCoins");
        watch_video_to_the_end();
        EXPECT_EQ(coins(), after);
        EXPECT_EQ(shown_balance(), std::to_string(after));
    }
    // One line names the key, however often it was read.
    EXPECT_EQ(lines_with("Preferences: stored \"coins\" is -1, outside 0 to 2147483647; read as 0"),
              1);
    // This shorter text would match a line for any value. The smallest int is out of range too,
    // yet the line for -1 remains the only one.
    EXPECT_EQ(lines_with("Preferences: stored \"coins\""), 1);
}

TEST_F(RobotSelectionTest, SelectTakesTheShownRobotIntoTheLevel) {
    prefs_.set_int("RobotSelectionFirstTime", 1);
    prefs_.set_int("robot3", 1);
    open_robots();
    page_to(3);
    click("RobotSelectionHandler.SelectClicked");
    EXPECT_FALSE(sound().ss->is_playing());
    // Both values are statics, which is how the choice reaches the scene loaded next.
    EXPECT_EQ(GameConstants::currentRobot, 3);
    EXPECT_TRUE(GameConstants::PlayLevel);
    // Taken after the click and before the frames: the load happens in a following frame, not
    // inside the click.
    const auto loads = engine_->scene_loads();
    frames(2);
    EXPECT_EQ(engine_->scene_loads(), loads + 1);
    // The router took the flag: this load is the gameplay of the level.
    EXPECT_FALSE(GameConstants::PlayLevel);
    EXPECT_FALSE(active("MainMenu"));
}

TEST_F(RobotSelectionTest, BackClearsTheChoiceSoALaterReloadOpensTheMainMenu) {
    prefs_.set_int("RobotSelectionFirstTime", 1);
    open_robots();
    // Set by hand so that Back has something to clear.
    GameConstants::isWatchVideoLevel = true;
    click("RobotSelectionHandler.BackClicked");
    EXPECT_FALSE(GameConstants::PlayLevel);
    EXPECT_FALSE(GameConstants::isWatchVideoLevel);
    EXPECT_TRUE(active("LevelSelection"));
    EXPECT_FALSE(active("RobotSelection"));
    click("LevelSelectionScript.backButtonPressed");
    // Gives the reload time to happen. With PlayLevel still true it would lead into gameplay
    // instead of the main menu.
    frames(2);
    EXPECT_TRUE(active("MainMenu"));
}

}  // namespace
}  // namespace velmaro
