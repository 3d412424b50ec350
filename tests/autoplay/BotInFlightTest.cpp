// The player bot in the robot's flight, played through the real main scene: its eyes tell a
// flight from the energy bar, it comes down to take a person it has flown onto, and it
// comes down to fight enemies it meets in the air, where the minigun cannot reach them.

#include <gtest/gtest.h>

#include <string>

#include "autoplay/Bot.hpp"
#include "autoplay/HumanLimits.hpp"
#include "autoplay/Perception.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/ui/Image.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "scenes/CityNavigation.hpp"
#include "scenes/ScreenMarker.hpp"

namespace velmaro {
namespace {

class EnergyBarTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene& s) {
            s.create_object("Hud").add_component<ScreenMarker>(ScreenMarker::Kind::Screen,
                                                               "gameplay");
            s.create_object("StaminaFiller").add_component<engine::Image>();
        });
        frames(1);
    }
    void fill(float amount) {
        scene().find("StaminaFiller")->get_component<engine::Image>()->set_fill_amount(amount);
    }
};

// Draining is flight; filling, or full or empty and still, is on foot; a bar held still part
// way (the game paused) keeps what it was.
TEST_F(EnergyBarTest, ADrainingBarIsAFlight) {
    HumanLimits limits;
    Perception eyes(limits);
    struct Look {
        float fill;
        bool flying;
    };
    float now = 0.0f;
    for (const Look& l :
         {Look{1.0f, false}, Look{1.0f, false}, Look{0.99f, true}, Look{0.98f, true},
          Look{0.98f, true}, Look{0.5f, true}, Look{0.51f, false}, Look{0.51f, false},
          Look{0.4f, true}, Look{0.0f, true}, Look{0.0f, false}, Look{0.1f, false}}) {
        fill(l.fill);
        now += 0.1f;
        EXPECT_EQ(eyes.look(scene(), now).flying, l.flying) << "at " << l.fill << ", " << now;
    }
    // A new level: a bar part way down is not yet a flight.
    eyes.forget_all();
    fill(0.6f);
    EXPECT_FALSE(eyes.look(scene(), now + 0.1f).flying);
}

class BotInFlight : public played_level::PlayedLevel {
protected:
    // The level opened, its objective confirmed and the robot's controls up.
    void open(int level) {
        level_ = level;
        start_level(level, level);
        for (int i = 0; i < 2400 && !pressable("ObjectiveDialogueHandler.OkButtonClicked"); ++i)
            frames(1);
        click("ObjectiveDialogueHandler.OkButtonClicked");
        for (int i = 0; i < 900 && !pressable("GpUiManager.flyButtonPressed"); ++i) frames(1);
        ASSERT_TRUE(pressable("GpUiManager.flyButtonPressed"));
    }
    // Takes off and is carried to `at` in flight, as a flight there would leave it.
    void fly_to(const glm::vec3& at) {
        click("GpUiManager.flyButtonPressed");
        wait(0.5f);
        ASSERT_TRUE(robot().PlayerState());
        coordinator().myPlayer->transform().set_position(at);
        frames(3);
        ASSERT_TRUE(robot().PlayerState());
    }
    // The bot plays on for `seconds`, or until `done`.
    template <typename Done>
    void bot_plays(float seconds, Done done) {
        Bot bot(HumanLimits::load(ContentLoader::default_directory()),
                CityNavigation::mesh(content().city), 1);
        bot.play_level(level_);
        for (float t = 0.0f; t < seconds && !done(); t += frame_) {
            bot.step(scene(), frame_);
            frames(1);
        }
        bot.let_go(&scene());
    }
    HeroCtrl& robot() { return *coordinator().myPlayer->get_component<HeroCtrl>(); }

    int level_ = 0;
};

// Flown onto the worker in the park, the robot still hovers: a press of pick-up is refused
// there, so the bot lands and then takes them (the energy would last half a minute more).
TEST_F(BotInFlight, LandsToTakeThePersonItHasFlownOnto) {
    ASSERT_NO_FATAL_FAILURE(open(13));
    const Marker& spot = content().levels[13].pickingPosition.value();
    ASSERT_NO_FATAL_FAILURE(fly_to(spot.position + glm::vec3(0.0f, 0.1f, 0.0f)));
    bot_plays(6.0f, [&] { return robot().isPersonInHand; });
    EXPECT_TRUE(robot().isPersonInHand);
    EXPECT_FALSE(robot().PlayerState());
}

// Flying up the street to the petrol station over the looters: the bot comes down and fights
// them with the gun drawn rather than hovering over them.
TEST_F(BotInFlight, ComesDownToFightTheEnemiesItMeetsInTheAir) {
    ASSERT_NO_FATAL_FAILURE(open(7));
    ASSERT_NO_FATAL_FAILURE(fly_to({185.0f, 8.0f, -70.0f}));
    bot_plays(8.0f, [&] { return !robot().PlayerState() && robot().weapon_drawn(); });
    EXPECT_FALSE(robot().PlayerState());
    EXPECT_TRUE(robot().weapon_drawn());
}

}  // namespace
}  // namespace velmaro
