// Every rescue, dual, gang and arena level played through the real main scene from its
// opening to its completion dialog. The player's form is put at each spot as a flight there
// would leave it; everything else (the opening, the spots, the pick-up control, the person
// switch, the fade, the waves, the destination) is the level's own.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "PlayedLevelKit.hpp"
#include "combat/CharacterDamage.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Image.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/GpUiManager.hpp"
#include "missions/PickUpHandler.hpp"
#include "missions/TriosLevelHandler.hpp"

namespace velmaro {
namespace {

using played_level::PlayedLevel;

class MissionLevels : public PlayedLevel {
protected:
    engine::GameObject& level_group(int level) {
        return object("LevelHandler/Level" + std::to_string(level));
    }
    // Returns a reference, so a missing object throws with its name and level instead of handing a
    // null to the test. Objects that are still hidden must be found too: the arena test fetches
    // its exit before it opens.
    engine::GameObject& in_level(int level, const std::string& name) {
        engine::GameObject* o = level_group(level).find(name);
        if (o == nullptr)
            throw std::runtime_error("no " + name + " in level " + std::to_string(level));
        return *o;
    }

    // Confirms the objective (and the controls overlay of the first levels) once it opens.
    void read_objective(float within = 40.0f) {
        // Advances one frame at a time and stops on the frame the dialog opens, so `within` is a
        // limit and not a fixed wait.
        for (float t = 0.0f; t < within && !dialog_open("objective"); t += frame_) frames(1);
        // A fatal failure inside a helper ends the helper only, and the calling test carries on.
        // When several checks fail in one test, the first one is the one to read.
        ASSERT_TRUE(dialog_open("objective"));
        click("ObjectiveDialogueHandler.OkButtonClicked");
        frames(2);
        if (pressable("TutorialOverlay.Close")) click("TutorialOverlay.Close");
        frames(1);
    }

    // The arena's robots of the wave now out, waiting up to 10 s for them.
    std::vector<engine::Ref<engine::GameObject>> arena_wave() {
        std::vector<engine::Ref<engine::GameObject>> robots;
        for (int i = 0; i < 600 && robots.empty(); ++i) {
            frames(1);
            for (CharacterDamage* d : scene().find_components<CharacterDamage>()) {
                if (d->game_object().compare_tag("Enemy")) robots.emplace_back(d->game_object());
            }
        }
        return robots;
    }

    // Shoots the robot with the minigun until it is dead.
    static void destroy(const engine::Ref<engine::GameObject>& robot) {
        for (int shot = 0; shot < 5000 && robot.alive() && robot->compare_tag("Enemy"); ++shot) {
            MiniGun_FireScript_Handler::GunBulletsFired.raise(*robot.get());
        }
    }

    // Tries the robot, the jet and the car in that order and takes the first one active in the
    // hierarchy. Tests can then move the player without knowing which form the level gives them.
    engine::GameObject& player_form() {
        for (engine::GameObject* o : {coordinator().myPlayer.get(), coordinator().jet.get(),
                                      coordinator().groundCar.get()}) {
            if (o != nullptr && o->active_in_hierarchy()) return *o;
        }
        throw std::runtime_error("no form of the player is out");
    }

    // Sets the position directly, a little above the spot. The three frames let the level notice
    // the arrival before the caller looks: pick_up_at reads the spot's `once` flag straight
    // afterwards.
    void put_player_at(const glm::vec3& at) {
        engine::GameObject& form = player_form();
        form.transform().set_position(at + glm::vec3(0.0f, 0.1f, 0.0f));
        frames(3);
    }

    // Puts the player on the spot, then picks the person up as a robot player would.
    void pick_up_at(int level, const std::string& spot) {
        engine::GameObject& s = in_level(level, spot);
        ASSERT_TRUE(s.active_in_hierarchy()) << spot << " is not shown";
        put_player_at(s.transform().position());
        EXPECT_TRUE(s.get_component<PickUpHandler>()->once) << spot << " was not reached";
        // In a robot level, reaching the spot is not enough: the pick-up control must be pressed
        // as well. In the other forms arriving is expected to take the person aboard, so nothing
        // is pressed.
        if (content().levels[static_cast<std::size_t>(level)].form == LevelForm::Robot) {
            // The robot's controls come up 12 s into a level.
            for (int i = 0; i < 600 && !pressable("GpUiManager.pickUpButtonPressed"); ++i)
                frames(1);
            ASSERT_TRUE(pressable("GpUiManager.pickUpButtonPressed"));
            click("GpUiManager.pickUpButtonPressed");
            // Time for the pick-up to finish before the hands are checked.
            wait(1.3f);
        }
        // A robot holds the person in its hands, while other forms show them in a seat. Either one
        // counts here, so a test that needs the hands in particular has to check them itself.
        EXPECT_TRUE(carried_in_hands() || aboard(level)) << "nobody was picked up";
    }

    // Anyone shown under the robot's CarryPoint counts as carried. A missing robot or carry point
    // reads as empty hands and is not an error, since some levels are played in another form.
    bool carried_in_hands() {
        engine::GameObject* robot = coordinator().myPlayer.get();
        engine::GameObject* hands = robot ? robot->find("CarryPoint") : nullptr;
        if (hands == nullptr) return false;
        for (std::size_t i = 0; i < hands->child_count(); ++i) {
            if (hands->child(i)->active_in_hierarchy()) return true;
        }
        return false;
    }

    // The seat is searched for in the whole scene and not under the level's group; level 4, for
    // example, uses PersonInHand4.
    bool aboard(int level) {
        engine::GameObject* seat = scene().find("PersonInHand" + std::to_string(level));
        return seat != nullptr && seat->active_in_hierarchy();
    }

    // The spot must already be live, which catches a destination that was not opened by the step
    // before it.
    void deliver_to(int level, const std::string& spot) {
        engine::GameObject& s = in_level(level, spot);
        ASSERT_TRUE(s.active_in_hierarchy()) << spot << " is not live";
        put_player_at(s.transform().position());
    }

    // The lying person of a level, wherever its opening has put them.
    engine::GameObject* lying_person(int level) {
        std::vector<engine::GameObject*> open{&level_group(level)};
        while (!open.empty()) {
            engine::GameObject* o = open.back();
            open.pop_back();
            if (o->name() == "LyingPerson") return o;
            for (std::size_t i = 0; i < o->child_count(); ++i) open.push_back(o->child(i));
        }
        return nullptr;
    }

    void fly_button() {
        for (int i = 0; i < 900 && !pressable("GpUiManager.flyButtonPressed"); ++i) frames(1);
        click("GpUiManager.flyButtonPressed");
    }

    HeroCtrl& robot() { return *coordinator().myPlayer->get_component<HeroCtrl>(); }

    void expect_completed_within(float seconds) {
        for (float t = 0.0f; t < seconds && !dialog_open("level-complete"); t += frame_) frames(1);
        EXPECT_TRUE(dialog_open("level-complete"));
    }
};

// The openings' cameras film the incident, then hand the view back to the player's.
void expect_gameplay_camera(const engine::Scene& scene) {
    // The check goes by the camera's name: any current camera passes unless it is called
    // CutSceneCamera. The assertion before it guards the dereference.
    const engine::Camera* current = engine::Camera::current(scene);
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->game_object().name(), "CutSceneCamera");
}

// The parameter is mixed in here and not in MissionLevels, because that fixture also serves the
// plain TEST_F tests below, which have none.
class RescueLevels : public MissionLevels, public ::testing::WithParamInterface<int> {};

TEST_P(RescueLevels, OpenTheirIncidentAndEndAtTheDestination) {
    const int level = GetParam();
    start_level(level, level);
    EXPECT_FALSE(active("LevelHandler/Level" + std::to_string(level) + "/Destination"));
    read_objective();
    // The incident asks for the objective again once it is over.
    engine::GameObject& spot = in_level(level, "PickUpSpot");
    for (int i = 0; i < 1200 && !spot.active_in_hierarchy(); ++i) frames(1);
    if (dialog_open("objective")) click("ObjectiveDialogueHandler.OkButtonClicked");
    wait(2.0f);  // the longest opening, the dock fire, ends 11 s into the level
    expect_gameplay_camera(scene());
    EXPECT_FALSE(active("Loading"));
    // The person waits at the spot from the moment it is shown.
    engine::GameObject* lying = lying_person(level);
    ASSERT_NE(lying, nullptr);
    EXPECT_TRUE(lying->active_in_hierarchy()) << lying->path();
    pick_up_at(level, "PickUpSpot");
    deliver_to(level, "Destination");
    expect_completed_within(3.0f);
}

// A level listed here needs a PickUpSpot and a Destination. Levels 0, 1 and 14 to 17 are played by
// their own tests in this file.
INSTANTIATE_TEST_SUITE_P(EveryRescue, RescueLevels, ::testing::Values(2, 4, 6, 7, 9, 11, 12, 13));

// Walks the tutorial in its fixed order: walk point, reset to the start, hints, fly button, final
// point, fly button again. After that the level continues as an ordinary rescue. The waits run
// slightly longer than the steps they cover, so a change to the tutorial's timing has to be
// followed here.
TEST_F(MissionLevels, TheFirstFlightTeachesTheControlsThenTheRescueEnds) {
    start_level(1, 1);
    read_objective();
    // The tutorial's intro fade, then its first point.
    wait(3.0f);
    ASSERT_TRUE(active("LevelHandler/Level1/Tutorial"));
    ASSERT_TRUE(active("LevelHandler/Level1/Tutorial/TutorialCanvas/TutorialHeading"));
    put_player_at(in_level(1, "Tutorial/WalkPoint").transform().position());
    wait(3.5f);  // the reset fade
    const glm::vec3 start = in_level(1, "StartPosition").transform().position();
    // The player was last set down at the walk point, so being within a metre of the start shows
    // that the reset moved it back.
    EXPECT_LT(glm::distance(coordinator().myPlayer->transform().position(), start), 1.0f);
    wait(6.2f);  // the touch-pad hints
    ASSERT_TRUE(pressable("TutorialHandler.FlyButtonClicked"));
    click("TutorialHandler.FlyButtonClicked");
    wait(12.2f);
    ASSERT_TRUE(active("LevelHandler/Level1/FinalPoint"));
    put_player_at(in_level(1, "FinalPoint").transform().position());
    ASSERT_TRUE(pressable("TutorialHandler.FlyButtonClicked"));
    // The same button serves twice: the first press starts the flying part, and this one, at the
    // final point, ends the tutorial.
    click("TutorialHandler.FlyButtonClicked");
    wait(5.2f);
    EXPECT_FALSE(active("LevelHandler/Level1/Tutorial"));

    pick_up_at(1, "PickUpSpot");
    deliver_to(1, "Destination");
    expect_completed_within(3.0f);
}

// The tower's roof is where a player lands on the spot still flying: the press is refused,
// and the person, the control and the destination all wait for a real pick-up.
TEST_F(MissionLevels, APickUpRefusedInFlightKeepsTheControlAndTheDestinationWaitsForThePerson) {
    start_level(11, 11);
    read_objective();
    engine::GameObject& spot = in_level(11, "PickUpSpot");
    for (int i = 0; i < 1200 && !spot.active_in_hierarchy(); ++i) frames(1);
    if (dialog_open("objective")) click("ObjectiveDialogueHandler.OkButtonClicked");
    fly_button();
    wait(0.5f);
    ASSERT_TRUE(robot().PlayerState());
    put_player_at(spot.transform().position());
    ASSERT_TRUE(pressable("GpUiManager.pickUpButtonPressed"));
    click("GpUiManager.pickUpButtonPressed");
    wait(1.3f);
    EXPECT_FALSE(carried_in_hands());
    EXPECT_TRUE(pressable("GpUiManager.pickUpButtonPressed"));

    deliver_to(11, "Destination");
    wait(3.0f);
    EXPECT_FALSE(dialog_open("level-complete"));

    put_player_at(spot.transform().position());
    fly_button();  // lands on the roof
    wait(1.5f);
    ASSERT_FALSE(robot().PlayerState());
    ASSERT_TRUE(pressable("GpUiManager.pickUpButtonPressed"));
    click("GpUiManager.pickUpButtonPressed");
    wait(1.3f);
    EXPECT_TRUE(carried_in_hands());
    EXPECT_FALSE(pressable("GpUiManager.pickUpButtonPressed"));
    deliver_to(11, "Destination");
    expect_completed_within(3.0f);
}

// The first point reached while the intro fade is still dark: the new fade takes over from
// it, leaves the screen clear, and the tutorial goes on to the fly button.
TEST_F(MissionLevels, TheFirstPointReachedDuringTheIntroFadeStillLeadsToTheFlyButton) {
    const std::string fade = "LevelHandler/Level1/TutorialFadeCanvas/TutorialFade";
    start_level(1, 1);
    read_objective();
    wait(1.2f);
    ASSERT_TRUE(active(fade));
    put_player_at(in_level(1, "Tutorial/WalkPoint").transform().position());
    wait(3.5f);
    EXPECT_FALSE(active(fade));
    const glm::vec3 start = in_level(1, "StartPosition").transform().position();
    EXPECT_LT(glm::distance(coordinator().myPlayer->transform().position(), start), 1.0f);
    wait(6.2f);
    EXPECT_TRUE(active("LevelHandler/Level1/Tutorial/TutorialCanvas/TutorialHeading"));
    EXPECT_TRUE(pressable("TutorialHandler.FlyButtonClicked"));
}

// The rooftop rescue can be done before the tutorial is; the level's end, won or lost, ends
// the tutorial with it and takes its cards off the screen.
class TutorialCut : public MissionLevels, public ::testing::WithParamInterface<bool> {};

TEST_P(TutorialCut, ByTheLevelsEndHidesItsCards) {
    const bool won = GetParam();
    const std::string heading = "LevelHandler/Level1/Tutorial/TutorialCanvas/TutorialHeading";
    start_level(1, 1);
    read_objective();
    wait(3.0f);
    ASSERT_TRUE(active(heading));
    if (won) {
        pick_up_at(1, "PickUpSpot");
        deliver_to(1, "Destination");
        expect_completed_within(3.0f);
    } else {
        GpUiManager::instance->UpdateHealthBar(0.0f);
        wait(6.0f);
        ASSERT_TRUE(dialog_open("level-failed"));
    }
    EXPECT_FALSE(active(heading));
    EXPECT_FALSE(active("LevelHandler/Level1/Tutorial"));
    EXPECT_FALSE(active("LevelHandler/Level1/TutorialFadeCanvas/TutorialFade"));
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, TutorialCut, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Won" : "Lost"; });

class GangLevels : public MissionLevels, public ::testing::WithParamInterface<int> {};

// Two people are moved in one level. The first goes to the drop marker, which brings up the second
// person and a fade; the second goes to the destination, which completes the level.
TEST_P(GangLevels, HandTheFirstCivilianToTheAmbulanceAndTheSecondToTheHospital) {
    const int level = GetParam();
    start_level(level);
    read_objective();
    ASSERT_TRUE(active("LevelHandler/Level" + std::to_string(level) + "/LyingPerson"));
    pick_up_at(level, "PickUpSpot");
    // Unlike in a rescue, the first pick-up must not open the destination, or the level could be
    // finished with one person left behind.
    EXPECT_FALSE(active("LevelHandler/Level" + std::to_string(level) + "/Destination"));
    deliver_to(level, "DropMarker");
    EXPECT_FALSE(carried_in_hands());
    EXPECT_TRUE(active("LevelHandler/Level" + std::to_string(level) + "/LyingPerson2"));
    EXPECT_TRUE(active("LevelHandler/Level" + std::to_string(level) + "/GangFadeCanvas/GangFade"));
    wait(4.0f);  // through the fade
    EXPECT_FALSE(active("LevelHandler/Level" + std::to_string(level) + "/GangFadeCanvas/GangFade"));
    pick_up_at(level, "PickUpSpot2");
    // pick_up_at would also accept a person in a seat, so the hands are checked separately.
    EXPECT_TRUE(carried_in_hands());
    deliver_to(level, "Destination");
    expect_completed_within(3.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryGang, GangLevels, ::testing::Values(14, 15, 16));

// TARGETS counts each wave's kills as they fall, the wave's last one too, and starts again
// at 0 for the next wave.
TEST_F(MissionLevels, TheArenaCounterCountsEachWavesKills) {
    start_level(17);
    read_objective();
    const auto counter = [this] { return coordinator().gpUiManager->criminalCount->text; };
    for (int wave = 0; wave < 5; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave + 1));
        const auto robots = arena_wave();
        ASSERT_FALSE(robots.empty());
        frames(2);
        const std::string of = "/" + std::to_string(robots.size());
        EXPECT_EQ(counter(), "0" + of);
        int killed = 0;
        for (const auto& robot : robots) {
            destroy(robot);
            frames(1);
            EXPECT_EQ(counter(), std::to_string(++killed) + of);
        }
        wait(1.0f);  // the cleared wave's count stays up through the break
        EXPECT_EQ(counter(), std::to_string(killed) + of);
    }
}

TEST_F(MissionLevels, TheArenaOpensItsExitAfterTheFifthWave) {
    start_level(17);
    read_objective();
    engine::GameObject& exit = in_level(17, "ExitPad");
    for (int wave = 0; wave < 5; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave + 1));
        const auto robots = arena_wave();
        ASSERT_GE(robots.size(), 2u);
        ASSERT_LE(robots.size(), 5u);
        EXPECT_FALSE(exit.active_in_hierarchy());
        for (const auto& robot : robots) destroy(robot);
        frames(2);
    }
    wait(3.5f);
    ASSERT_TRUE(exit.active_in_hierarchy());
    deliver_to(17, "ExitPad");
    expect_completed_within(3.0f);
}

}  // namespace
}  // namespace velmaro

namespace velmaro {
namespace {

TEST_F(MissionLevels, SkyPatrolHoldsTheCarAtTheTransformHintUntilItTakesOff) {
    start_level(0);
    read_objective();
    wait(3.0f);
    expect_gameplay_camera(scene());
    EXPECT_FALSE(active("Loading"));
    engine::GameObject& car = *coordinator().groundCar.get();
    // put_player_at adds 0.1 m, so the car ends up 1.9 m below the hint.
    put_player_at(in_level(0, "TransformHint").transform().position() -
                  glm::vec3(0.0f, 2.0f, 0.0f));
    wait(0.5f);
    // A kinematic body is not moved by forces or gravity, which is how the car is held until the
    // flying control is pressed.
    EXPECT_TRUE(car.get_component<engine::RigidBody>()->is_kinematic());
    ASSERT_TRUE(pressable("GpUiManager.FlyingCarPressed"));
    click("GpUiManager.FlyingCarPressed");
    EXPECT_FALSE(car.get_component<engine::RigidBody>()->is_kinematic());
    EXPECT_EQ(game_->preferences().get_int("Tutorial_Done", 0), 1);
}

}  // namespace
}  // namespace velmaro
