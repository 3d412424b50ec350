// The mission components on their own: the spots' first-entry rules, the person switch's
// table, the incidents' and cutscenes' timetables, the wave draw, the gang fade and the
// transform hint. Each runs in a small scene of its own on the engine's game clock.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CombatTestKit.hpp"
#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/CutScene1.hpp"
#include "level/CutScene5Script.hpp"
#include "level/CutSceneHandler.hpp"
#include "level/GpUiManager.hpp"
#include "missions/AccidentHandler.hpp"
#include "missions/AmbulanceHandler.hpp"
#include "missions/ArenaWaveKeeper.hpp"
#include "missions/DropPerson.hpp"
#include "missions/FinalSpotHandler.hpp"
#include "missions/HiestHandler.hpp"
#include "missions/PersonHitHandler.hpp"
#include "missions/PersonSwitchingHandler.hpp"
#include "missions/PickUpHandler.hpp"
#include "missions/RobotBattleHandler.hpp"
#include "missions/TriosLevelHandler.hpp"
#include "missions/Tutorial_Show_Enabler.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/pathmover/SplinePathMover.hpp"
#include "services/AdsUtility.hpp"

namespace velmaro {
namespace {

using namespace combat_test;
using engine::GameObject;
using engine::Scene;
using Ref = engine::Ref<GameObject>;

// Counts the raises of a class-wide event without arguments.
struct Raises {
    // The listener captures this object's address, so a Raises must stay where it was built and
    // not be copied or moved. Counting starts at construction, which the tests here place after
    // load(), so raises during loading do not count.
    explicit Raises(engine::Event<>& e) : sub(e.subscribe([this] { ++count; })) {}
    int count = 0;
    engine::Subscription sub;
};

// The object is switched off before the caller adds components. Several tests depend on that: they
// build an inactive object, fill in the component's fields and then activate it, so the component
// starts with its references and delays already set.
GameObject& thing(Scene& s, const std::string& name, bool active = true,
                  GameObject* parent = nullptr) {
    GameObject& o = s.create_object(name, parent);
    o.set_active(active);
    return o;
}

// A destroyed object and a hidden one give the same answer, and an object under a switched-off
// parent counts as off.
bool on(const Ref& o) { return o.alive() && o->active_in_hierarchy(); }

class MissionComponents : public CombatTest {
protected:
    // The ad helper keeps static state, which has to be cleared so that an earlier test cannot
    // influence this one.
    void SetUp() override {
        CombatTest::SetUp();
        AdsUtility::reset();
    }
    GameObject& visitor(Scene& s, const char* tag) {
        GameObject& o = thing(s, std::string("Visitor") + tag);
        o.set_tag(tag);
        return o;
    }
    // A spot as the levels build it: child 0 its minimap point, child 1 its marker.
    GameObject& spot(Scene& s, const char* name) {
        GameObject& o = thing(s, name);
        thing(s, "MapPoint", true, &o);
        GameObject& marker = thing(s, "Marker", true, &o);
        marker.add_component<engine::MeshRenderer>(
            "pickup_spot", std::vector<std::shared_ptr<engine::Material>>{});
        return o;
    }
    // Reads the renderer, not the object's active flag, because the spots hide their marker by
    // making it invisible. It relies on the child order set in spot(): on an object built
    // otherwise, child 1 may be missing or have no renderer.
    static bool marker_shown(GameObject& spot) {
        return spot.child(1)->get_component<engine::MeshRenderer>()->visible;
    }
};

// ---- spots ----------------------------------------------------------------------------------

TEST_F(MissionComponents, APickUpSpotReactsToThePlayerOnceAndRevealsTheDestination) {
    PickUpHandler* pick = nullptr;
    Ref destination, stranger, player;
    int bound = 0;
    load([&](Scene& s) {
        GameObject& o = spot(s, "PickUpSpot");
        pick = &o.add_component<PickUpHandler>();
        destination = thing(s, "Destination", false);
        pick->finalSpot = destination;
        pick->mapPoint = *o.child(0);
        pick->reached.push_back({"Test.Bound", "", [&bound] { ++bound; }});
        stranger = visitor(s, "Enemy");
        player = visitor(s, "Player");
    });
    Raises raised(PickUpHandler::OnPickingPosition);

    // The tests call the trigger handler themselves, so no colliders or physics steps are involved
    // and the order of entries is exact. The stranger goes first to show that a wrong visitor does
    // not use up the single entry.
    pick->on_trigger_enter(*stranger);
    EXPECT_FALSE(pick->once);
    EXPECT_FALSE(on(destination));
    EXPECT_EQ(raised.count, 0);

    pick->on_trigger_enter(*player);
    // The second entry has to change nothing: both the class-wide event and the bound call stay at
    // one.
    pick->on_trigger_enter(*player);
    EXPECT_TRUE(pick->once);
    EXPECT_TRUE(on(destination));
    EXPECT_FALSE(marker_shown(pick->game_object()));
    EXPECT_FALSE(on(pick->mapPoint));
    EXPECT_EQ(raised.count, 1);
    EXPECT_EQ(bound, 1);
}

TEST_F(MissionComponents, ADropMarkerHidesItselfAndCallsItsBindingsInOrder) {
    DropPerson* drop = nullptr;
    Ref player;
    std::vector<int> calls;
    load([&](Scene& s) {
        GameObject& o = spot(s, "DropMarker");
        drop = &o.add_component<DropPerson>();
        drop->mapPoint = *o.child(0);
        // Each binding appends its own index, captured by value, so the list shows the order of
        // the calls as well as their number.
        for (int i = 0; i < 3; ++i)
            drop->reached.push_back({"Test", "", [&calls, i] { calls.push_back(i); }});
        player = visitor(s, "Player");
    });
    Raises raised(DropPerson::OnDropingPosition);
    drop->on_trigger_enter(*player);
    drop->on_trigger_enter(*player);
    EXPECT_EQ(raised.count, 1);
    EXPECT_FALSE(marker_shown(drop->game_object()));
    EXPECT_FALSE(on(drop->mapPoint));
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
}

TEST_F(MissionComponents, TheDestinationReportsAtOnceAndCompletesTwoSecondsLater) {
    FinalSpotHandler* final_spot = nullptr;
    Ref player, stranger;
    load([&](Scene& s) {
        final_spot = &spot(s, "Destination").add_component<FinalSpotHandler>();
        player = visitor(s, "Player");
        stranger = visitor(s, "Traffic");
    });
    // Has to be set before the entry, because the level number becomes part of the analytics event
    // that is logged at that moment.
    GameConstants::currentLevel = 4;
    platform_test::LogCapture log;
    Raises completed(FinalSpotHandler::LevelCompleteHandler);

    final_spot->on_trigger_enter(*stranger);
    EXPECT_FALSE(final_spot->once);
    final_spot->on_trigger_enter(*player);
    final_spot->on_trigger_enter(*player);
    EXPECT_EQ(log.count_containing("Analytics: Level_Completed_No_4"), 1u);
    // One frame short of two seconds nothing has been raised and the marker still shows; two
    // frames later both have changed. The pair of checks pins the delay to within a frame or so.
    frames(frames_in(2.0f) - 1);
    EXPECT_EQ(completed.count, 0);
    EXPECT_TRUE(marker_shown(final_spot->game_object()));
    frames(2);
    EXPECT_EQ(completed.count, 1);
    EXPECT_FALSE(marker_shown(final_spot->game_object()));
}

// A rescue's drop marker and destination wait for the robot to bring the person: an arrival
// with empty hands is no arrival, and leaves the spot live for the real one.
TEST_F(MissionComponents, ARescueSpotIgnoresTheRobotWithEmptyHands) {
    FinalSpotHandler* final_spot = nullptr;
    DropPerson* drop = nullptr;
    HeroCtrl* robot = nullptr;
    load([&](Scene& s) {
        final_spot = &spot(s, "Destination").add_component<FinalSpotHandler>();
        drop = &spot(s, "DropMarker").add_component<DropPerson>();
        GameObject& player = visitor(s, "Player");
        robot = &player.add_component<HeroCtrl>();
        robot->set_enabled(false);  // only its hands matter here
        final_spot->rescuer = *robot;
        drop->rescuer = *robot;
    });
    Raises completed(FinalSpotHandler::LevelCompleteHandler);
    Raises dropped(DropPerson::OnDropingPosition);
    GameObject& player = robot->game_object();

    final_spot->on_trigger_enter(player);
    drop->on_trigger_enter(player);
    // Longer than the destination's two-second delay, so a completion wrongly started by the first
    // entry would have come through by now.
    wait(2.5f);
    EXPECT_FALSE(final_spot->once);
    EXPECT_FALSE(drop->once);
    EXPECT_EQ(completed.count, 0);
    EXPECT_EQ(dropped.count, 0);
    EXPECT_TRUE(marker_shown(final_spot->game_object()));
    EXPECT_TRUE(marker_shown(drop->game_object()));

    // The same two calls now count, which shows that the earlier visits did not spend the spots'
    // single entry.
    robot->isPersonInHand = true;
    final_spot->on_trigger_enter(player);
    drop->on_trigger_enter(player);
    wait(2.5f);
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(dropped.count, 1);
}

// ---- the person switch -------------------------------------------------------------------

class PersonSwitch : public MissionComponents, public testing::WithParamInterface<int> {};

TEST_P(PersonSwitch, FollowsTheSceneNumberingOfItsTable) {
    const int level = GetParam();
    PersonSwitchingHandler* sw = nullptr;
    std::vector<Ref> lying, in_hand;
    using H = PersonSwitchingHandler;
    // The position in this array is the lying index used in the table below. Levels 14, 15 and 16
    // have two lying persons each, so from there on the index no longer equals the level minus
    // one: level 15's pair is 15 and 16.
    H::Person H::*lying_fields[] = {
        &H::level1LyingPerson,   &H::level2LyingPerson,   &H::level3LyingPerson,
        &H::level4LyingPerson,   &H::level5LyingPerson,   &H::level6LyingPerson,
        &H::level7LyingPerson,   &H::level8LyingPerson,   &H::level9LyingPerson,
        &H::level10LyingPerson,  &H::level11LyingPerson,  &H::level12LyingPerson,
        &H::level13LyingPerson,  &H::level14LyingPerson1, &H::level14LyingPerson2,
        &H::level15LyingPerson1, &H::level15LyingPerson2, &H::level16LyingPerson1,
        &H::level16LyingPerson2};
    // One model per level, so the hand index is the field's level minus one throughout and falls
    // behind the lying index after level 14.
    H::Person H::*hand_fields[] = {
        &H::level1PersonInHand,  &H::level2PersonInHand,  &H::level3PersonInHand,
        &H::level4PersonInHand,  &H::level5PersonInHand,  &H::level6PersonInHand,
        &H::level7PersonInHand,  &H::level8PersonInHand,  &H::level9PersonInHand,
        &H::level10PersonInHand, &H::level11PersonInHand, &H::level12PersonInHand,
        &H::level13PersonInHand, &H::level14PersonInHand, &H::level15PersonInHand,
        &H::level16PersonInHand};
    // Lying persons start visible and persons in hand start hidden, so a change made by the switch
    // stands out in either direction.
    load([&](Scene& s) {
        sw = &thing(s, "Switcher").add_component<PersonSwitchingHandler>();
        for (auto f : lying_fields) {
            lying.emplace_back(thing(s, "Lying"));
            sw->*f = lying.back();
        }
        for (auto f : hand_fields) {
            in_hand.emplace_back(thing(s, "InHand", false));
            sw->*f = in_hand.back();
        }
    });
    // Level index -> the scene's numbering of its person models (lying indices, hand index).
    struct Row {
        std::vector<int> lying;
        int hand;
    };
    // The numbering is the scene's, not the level's: level 2 maps to index 4, which is the fields
    // named for level 5, and level 9 maps to index 0, those named for level 1. Levels 0, 3, 5, 8,
    // 10 and 17 have no row, and for them nothing may change.
    const std::map<int, Row> table = {
        {1, {{1}, 1}},    {2, {{4}, 4}},        {4, {{2}, 2}},        {6, {{3}, 3}},
        {7, {{5}, 5}},    {9, {{0}, 0}},        {11, {{7}, 7}},       {12, {{8}, 8}},
        {13, {{12}, 12}}, {14, {{13, 14}, 13}}, {15, {{15, 16}, 14}}, {16, {{17, 18}, 15}}};
    GameConstants::currentLevel = level;
    sw->SwitchPersons();
    EXPECT_EQ(sw->currentLevel, level);
    const auto row = table.find(level);
    // Every model is checked, not just the expected ones, so a switch that also touches a wrong
    // person fails.
    for (std::size_t i = 0; i < lying.size(); ++i) {
        const bool hidden = row != table.end() &&
                            std::count(row->second.lying.begin(), row->second.lying.end(), i) > 0;
        EXPECT_EQ(on(lying[i]), !hidden) << "lying person " << i;
    }
    for (std::size_t i = 0; i < in_hand.size(); ++i) {
        const bool shown = row != table.end() && row->second.hand == static_cast<int>(i);
        EXPECT_EQ(on(in_hand[i]), shown) << "person in hand " << i;
    }
}

// The range excludes its end, so levels 0 to 17 run, each as a test with its own fixture.
INSTANTIATE_TEST_SUITE_P(EveryLevelIndex, PersonSwitch, testing::Range(0, 18));

TEST_F(MissionComponents, TheSwitchHidesBeforeItShows) {
    PersonSwitchingHandler* sw = nullptr;
    Ref same;
    load([&](Scene& s) {
        sw = &thing(s, "Switcher").add_component<PersonSwitchingHandler>();
        same = thing(s, "OnePerson");
        // One object plays both parts, which makes the order visible: showing first and hiding
        // second would leave it switched off. The other person fields stay empty, so the switch
        // also has to cope with unset references.
        sw->level14LyingPerson1 = same;
        sw->level14PersonInHand = same;
    });
    GameConstants::currentLevel = 14;
    sw->SwitchPersons();
    EXPECT_TRUE(on(same));
    sw->HidePersonInHand();
    EXPECT_FALSE(on(same));
}

// ---- incidents ---------------------------------------------------------------------------

TEST_F(MissionComponents, TheStreetAccidentRunsItsTimetable) {
    Ref walker, spot_group, injured, traffic, camera;
    platform::SplinePathMover* walk = nullptr;
    load([&](Scene& s) {
        GameObject& w = thing(s, "Walker");
        walk = &w.add_component<platform::SplinePathMover>();
        walk->set_route({{0, 0, 0}, {0, 0, 20}}, false);
        w.add_component<engine::AnimationController>().add_bool(PersonHitHandler::kStumble);
        walker = w;
        spot_group = thing(s, "Spot", false);
        injured = thing(s, "Injured", false);
        traffic = thing(s, "TrafficCar");
        camera = thing(s, "Camera");
        // Kept inactive until all fields are set, so the timetable begins at the activation below
        // with these delays and not with the defaults.
        GameObject& o = thing(s, "Accident", false);
        auto& a = o.add_component<PersonHitHandler>();
        a.walkingPerson = walker;
        a.pickingSpot = spot_group;
        a.realInjuredPerson = injured;
        a.trafficCar = traffic;
        a.cutSceneCam = camera;
        a.walkingDelay = 1.0f;
        a.hitDelay = 2.0f;
        o.set_active(true);
    });
    Raises objective(PersonHitHandler::ShowLevelObjective);
    // The play count is a running total, so the test compares it with a reading taken before the
    // hit.
    const auto ouch_plays = [this] { return sound().ouch->play_count(); };
    frames(1);
    EXPECT_FALSE(on(traffic));
    const auto ouch_before = ouch_plays();
    // The checks bracket each step. The walk begins at 1 s and is seen at about 1.1 s; the hit
    // follows 2 s later and is seen at about 3.1 s. The objective is still missing at about 8.9 s
    // and has come by 9.2 s, roughly six seconds after the hit.
    wait(1.1f);
    EXPECT_TRUE(walk->is_moving());
    wait(2.0f);
    EXPECT_FALSE(walk->is_moving());
    EXPECT_EQ(ouch_plays(), ouch_before + 1);
    EXPECT_TRUE(
        walker->get_component<engine::AnimationController>()->get_bool(PersonHitHandler::kStumble));
    wait(5.8f);
    EXPECT_EQ(objective.count, 0);
    wait(0.3f);
    EXPECT_FALSE(on(camera));
    EXPECT_TRUE(on(spot_group));
    EXPECT_TRUE(on(injured));
    EXPECT_FALSE(on(walker));
    // The traffic car was hidden for the length of the scene and returns with its end, while the
    // walker gives way to the injured person.
    EXPECT_TRUE(on(traffic));
    EXPECT_EQ(objective.count, 1);
}

TEST_F(MissionComponents, ACrashHalfASecondAfterTheStartIsHeardOnTheNextFrame) {
    platform::SplinePathMover* slow = nullptr;
    Ref spot_group;
    load([&](Scene& s) {
        GameObject& car = thing(s, "SlowCar");
        slow = &car.add_component<platform::SplinePathMover>();
        slow->set_route({{0, 0, 0}, {0, 0, 50}}, false);
        spot_group = thing(s, "Spot", false);
        auto& a = thing(s, "Crash").add_component<AccidentHandler>();
        a.slowCar = car;
        a.dummySpot = spot_group;
        a.timeDelay = 0.5f;
        a.timeOfHit = 0.5f;
    });
    Raises objective(AccidentHandler::ShowLevelObjective);
    const auto crashes = [this] { return sound().carCrash->play_count(); };
    const auto before = crashes();
    // Steps to the very frame in which the car starts, as the next check depends on being exactly
    // one frame later. The limit of 120 frames, two seconds, turns a car that stays put into a
    // failed assertion instead of an endless loop.
    int frame = 0;
    while (!slow->is_moving() && frame++ < 120) frames(1);
    ASSERT_TRUE(slow->is_moving());
    // No crash may sound in the frame of the start itself; it belongs to the one after.
    EXPECT_EQ(crashes(), before);
    frames(1);
    EXPECT_EQ(crashes(), before + 1);
    wait(1.6f);
    EXPECT_TRUE(on(spot_group));
    EXPECT_EQ(objective.count, 1);
}

TEST_F(MissionComponents, TheAmbulanceStallsTwiceThenStops) {
    platform::SplinePathMover* drive = nullptr;
    Ref moving, parked, spot_group;
    load([&](Scene& s) {
        GameObject& a = thing(s, "Ambulance");
        drive = &a.add_component<platform::SplinePathMover>();
        drive->set_route({{0, 0, 0}, {0, 0, 500}}, false);
        // The ambulance sets off by itself, so the handler's part is to pause, resume and finally
        // stop it.
        drive->move_on_start = true;
        moving = a;
        parked = thing(s, "Parked", false);
        spot_group = thing(s, "Spot", false);
        auto& h = thing(s, "Breakdown").add_component<AmbulanceHandler>();
        h.ambulance = *drive;
        h.dummyAmbulance = parked;
        h.pickingSpot = spot_group;
    });
    Raises objective(AmbulanceHandler::ShowLevelObjective);
    // Added up, the waits look at 5.1 s (first stall), 5.3 s (rolling again), 5.5 s (second
    // stall), 5.9 s (stopped), 8.8 s (no objective yet) and 9.0 s (objective shown). Changing one
    // wait shifts all the checks after it.
    wait(5.1f);
    EXPECT_TRUE(drive->is_paused());
    wait(0.2f);
    EXPECT_FALSE(drive->is_paused());
    wait(0.2f);
    EXPECT_TRUE(drive->is_paused());
    wait(0.4f);
    EXPECT_FALSE(drive->is_moving());
    wait(2.9f);
    EXPECT_EQ(objective.count, 0);
    wait(0.2f);
    EXPECT_EQ(objective.count, 1);
    EXPECT_TRUE(on(parked));
    EXPECT_TRUE(on(spot_group));
    // The driving ambulance is swapped for the parked one, so the two are not both in view.
    EXPECT_FALSE(on(moving));
}

TEST_F(MissionComponents, TheRobberyAsksForTheObjectiveEachTimeItIsEnabled) {
    Ref criminals, robbery;
    load([&](Scene& s) {
        criminals = thing(s, "Criminals", false);
        GameObject& o = thing(s, "Robbery", false);
        o.add_component<HiestHandler>().realCriminals = criminals;
        robbery = o;
    });
    Raises objective(HiestHandler::ShowLevelObjective);
    robbery->set_active(true);
    // No frame runs between the activation and this check, so the event is raised within
    // set_active itself. Unlike the spots there is no single-use flag: enabling it a second time
    // raises it again.
    EXPECT_EQ(objective.count, 1);
    EXPECT_TRUE(on(criminals));
    robbery->set_active(false);
    robbery->set_active(true);
    EXPECT_EQ(objective.count, 2);
}

// ---- cutscenes ---------------------------------------------------------------------------

TEST_F(MissionComponents, AFireCutsceneWithNoDelaySwitchesOffTheFrameAfterTheFire) {
    Ref fire, cut;
    load([&](Scene& s) {
        fire = thing(s, "Fire", false);
        GameObject& o = thing(s, "CutScene1");
        auto& c = o.add_component<CutScene1>();
        c.fire = fire;
        c.delay = 0.0f;
        cut = o;
    });
    // When the fire appears the condition stops before the increment, so the counter holds the
    // exact number of frames run, and the check below turns it into seconds. The limit of 120
    // keeps a fire that does not start from looping for ever.
    int frame = 0;
    while (!on(fire) && frame++ < 120) frames(1);
    ASSERT_TRUE(on(fire));
    EXPECT_NEAR(static_cast<float>(frame) * kFrame, 1.0f, 2.0f * kFrame);
    EXPECT_TRUE(on(cut));
    // With a delay of zero the cutscene still lasts one more frame after the fire, as the check
    // just before this shows.
    frames(1);
    EXPECT_FALSE(on(cut));
}

TEST_F(MissionComponents, TheFlyingCarCutsceneNeverHidesBothModels) {
    Ref dummy, animated, flying, cut;
    load([&](Scene& s) {
        GameObject& o = thing(s, "CutScene5");
        dummy = thing(s, "Dummy", true, &o);
        animated = thing(s, "Animated", false, &o);
        flying = thing(s, "Flying", false, &o);
        auto& c = o.add_component<CutScene5Script>();
        c.car_dummy = dummy;
        c.car_animated = animated;
        c.car_flying = flying;
        cut = o;
    });
    for (int i = 0; i < frames_in(7.4f); ++i) {
        frames(1);
        // The three flags add up as zeros and ones. An overlap of two models is allowed, but a
        // single frame with none fails, which is why this is checked after every frame and not
        // just at the swaps.
        ASSERT_GE(on(dummy) + on(animated) + on(flying), 1) << "frame " << i;
    }
    EXPECT_TRUE(on(flying));
    // The scene ends between 7.4 and 7.6 s. The models are its children, so they leave the view
    // with it.
    wait(0.2f);
    EXPECT_FALSE(on(cut));
}

TEST_F(MissionComponents, TheJetCutsceneStaysOnAfterItsSwap) {
    Ref jet, robot, cut;
    load([&](Scene& s) {
        GameObject& o = thing(s, "JetToRobot");
        jet = thing(s, "Jet", true, &o);
        robot = thing(s, "Robot", false, &o);
        auto& c = o.add_component<CutSceneHandler>();
        c.jet = jet;
        c.robotransform = robot;
        cut = o;
    });
    wait(5.1f);
    EXPECT_FALSE(on(jet));
    EXPECT_TRUE(on(robot));
    // The robot is a child of the cutscene object, so switching that object off after the swap
    // would hide the robot too.
    EXPECT_TRUE(on(cut));
}

// ---- the robot battle --------------------------------------------------------------------

class RobotBattle : public MissionComponents {
protected:
    // Points are laid out 10 m apart along x. The tests that use this pass 2 and 3 as bounds and
    // get two enemies in every wave, so the upper bound is not itself drawn. Both position lists
    // get room for the upper bound, because the draw writes into them by index.
    RobotBattleHandler& build(int points, int min, int max) {
        load([&](Scene& s) {
            battle_ = &thing(s, "Battle").add_component<RobotBattleHandler>();
            for (int i = 0; i < points; ++i) {
                GameObject& p = thing(s, "Point");
                p.transform().set_position({10.0f * static_cast<float>(i), 0.0f, 0.0f});
                battle_->spawnPositions.emplace_back(p);
            }
            battle_->minimumEnemiesToSpawn = min;
            battle_->maximumEnemiesToSpawn = max;
            battle_->lastSpawnPosition.assign(static_cast<std::size_t>(max), 0);
            battle_->newPositions.assign(static_cast<std::size_t>(max), 0);
            battle_->enemyPrefab = {"Robot", [](Scene& sc) -> GameObject& {
                                        GameObject& r = sc.create_object("EnemyRobot");
                                        r.set_tag("Enemy");
                                        return r;
                                    }};
        });
        return *battle_;
    }
    RobotBattleHandler* battle_ = nullptr;
};

TEST_F(RobotBattle, EqualBoundsGiveThatManyAndTheFirstWaveAvoidsTheStoredPoint) {
    RobotBattleHandler& b = build(4, 2, 3);
    b.lastSpawnPosition[0] = 1;
    std::vector<int> targets;
    auto sub = RobotBattleHandler::SetEnemiesToKill.subscribe([&](int n) { targets.push_back(n); });
    for (int wave = 0; wave < 30; ++wave) {
        // Copied before the draw, which replaces the stored positions. The first lastEnemiesCount
        // entries are the ones in use; the rest of the list is spare room.
        const std::vector<int> before(b.lastSpawnPosition.begin(),
                                      b.lastSpawnPosition.begin() + b.lastEnemiesCount);
        b.SelectSpawnPositions();
        ASSERT_EQ(b.numberOfEnemiesToSpawn, 2);
        for (int i = 0; i < 2; ++i) {
            const int p = b.newPositions[static_cast<std::size_t>(i)];
            // Four points with two taken by the last wave leave two free: after 0 and 2, the next
            // wave has to use 1 and 3.
            EXPECT_EQ(std::count(before.begin(), before.end(), p), 0) << "wave " << wave;
        }
        EXPECT_EQ(b.lastEnemiesCount, 2);
    }
    EXPECT_EQ(targets, std::vector<int>(30, 2));
}

TEST_F(RobotBattle, ADrawWithEveryPointTakenStillEnds) {
    RobotBattleHandler& b = build(2, 2, 3);
    // Both points count as used and the third entry lies beyond the count of two, so no free point
    // is left. The draw has to give up its rule, log that and still deliver two enemies instead of
    // searching for ever.
    b.lastSpawnPosition = {0, 1, 0};
    b.lastEnemiesCount = 2;
    platform_test::LogCapture log;
    b.SelectSpawnPositions();
    EXPECT_EQ(b.numberOfEnemiesToSpawn, 2);
    EXPECT_GE(log.count_containing("every spawn point was used"), 1u);
}

TEST_F(RobotBattle, TheOpeningSpawnsTheWaveAtItsPointsAndAsksForTheObjective) {
    Ref env, extra, cut;
    load([&](Scene& s) {
        env = thing(s, "Live");
        extra = thing(s, "Group2", false);
        cut = thing(s, "Cut");
        battle_ = &thing(s, "Battle").add_component<RobotBattleHandler>();
        GameObject& p = thing(s, "Point");
        p.transform().set_position({5.0f, 0.0f, 7.0f});
        battle_->spawnPositions.emplace_back(p);
        GameObject& q = thing(s, "Point");
        battle_->spawnPositions.emplace_back(q);
        battle_->minimumEnemiesToSpawn = 1;
        battle_->maximumEnemiesToSpawn = 2;
        // Point 1 is stored as used last time, which leaves point 0 for the single enemy. That
        // makes the random draw predictable, so the robot's position can be checked against (5, 0,
        // 7).
        battle_->lastSpawnPosition = {1};
        battle_->newPositions = {0};
        battle_->liveEnvironment = env;
        battle_->group2Objects = {extra};
        battle_->cutScene = cut;
        battle_->group2ActiveTime = 1.0f;
        battle_->cutSceneLength = 2.0f;
        battle_->enemyPrefab = {"Robot", [](Scene& sc) -> GameObject& {
                                    GameObject& r = sc.create_object("EnemyRobot");
                                    r.set_tag("Enemy");
                                    return r;
                                }};
    });
    Raises objective(RobotBattleHandler::ShowLevelObjective);
    frames(2);
    EXPECT_FALSE(on(env));
    wait(1.1f);
    EXPECT_TRUE(on(extra));
    // With the earlier wait about 3.1 s have passed, enough for the 1 s and the 2 s timings even
    // if they run one after the other.
    wait(2.0f);
    EXPECT_EQ(objective.count, 1);
    EXPECT_FALSE(on(cut));
    EXPECT_TRUE(on(env));
    GameObject* robot = scene().find("EnemyRobot");
    ASSERT_NE(robot, nullptr);
    EXPECT_FLOAT_EQ(robot->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(robot->transform().position().z, 7.0f);
}

TEST_F(RobotBattle, TheKeeperSendsWavesUntilTheLastThenOpensTheExit) {
    Ref exit;
    ArenaWaveKeeper* keeper = nullptr;
    build(6, 2, 3);
    GameObject& pad = thing(scene(), "Exit", false);
    exit = pad;
    // Added to a scene that is already running, so the keeper stays inactive until its battle,
    // wave count and exit are set.
    keeper = &thing(scene(), "Keeper", false).add_component<ArenaWaveKeeper>();
    keeper->battle = *battle_;
    keeper->wavesToClear = 2;
    keeper->waveBreak = 1.0f;
    keeper->exitPad = exit;
    keeper->game_object().set_active(true);
    int waves = 0;
    // Subscribed before the next frames run, so the wave sent by the opening is counted as well.
    auto sub = RobotBattleHandler::SetEnemiesToKill.subscribe([&](int) { ++waves; });
    frames(4);  // the battle's opening (of no length here) sends the first wave
    for (int wave = 0; wave < 2; ++wave) {
        // Kills are raised by hand and no robot is harmed. A wave has two enemies, so the first
        // kill must leave the exit shut and the second clears the wave; the 1.1 s wait then
        // outlasts the 1 s break.
        CharacterDamage::EnemyKilled.raise();
        EXPECT_FALSE(on(exit));
        CharacterDamage::EnemyKilled.raise();
        wait(1.1f);
    }
    // Two waves for two to clear: after the last one the keeper opens the exit and does not send a
    // third.
    EXPECT_EQ(waves, 2);
    EXPECT_EQ(keeper->wavesCleared(), 2);
    EXPECT_TRUE(on(exit));
}

// ---- the gang levels ---------------------------------------------------------------------

TEST_F(MissionComponents, AShortGangOpeningShootsOnTheNextFrameAndTheFadeMovesThePickUp) {
    TriosLevelHandler* gang = nullptr;
    engine::AnimationPlayer* shot = nullptr;
    Ref second_spot, second_civilian;
    load([&](Scene& s) {
        GameObject& civilians = thing(s, "Civilians");
        GameObject& c = thing(s, "Civilian", true, &civilians);
        shot = &c.add_component<engine::AnimationPlayer>();
        shot->add_clip(TriosLevelHandler::kGotShotClip, 1.0f);
        GameObject& criminals = thing(s, "Criminals", false);
        for (int i = 0; i < 2; ++i) {
            GameObject& r = thing(s, "Runner", true, &criminals);
            r.add_component<platform::SplinePathMover>().set_route({{0, 0, 0}, {0, 0, 9}}, false);
            r.add_component<engine::AnimationPlayer>().add_clip(TriosLevelHandler::kRunClip, 0.5f,
                                                                true);
        }
        GameObject& image = thing(s, "Black", false);
        second_spot = thing(s, "Spot2", false);
        second_civilian = thing(s, "Civilian2", false);
        // Activated last, once the civilians, runners, image and timings are in place, because the
        // opening starts with the activation.
        GameObject& o = thing(s, "Gang", false);
        gang = &o.add_component<TriosLevelHandler>();
        gang->dummyCivilians = civilians;
        gang->dummyCriminals = criminals;
        gang->pickingPosition2 = second_spot;
        gang->realCivilian2 = second_civilian;
        gang->blackImage = image.add_component<engine::Image>();
        gang->delayTime = 1.0f;
        gang->fadeAmount = 0.25f;
        gang->fadeDelay = 0.1f;
        o.set_active(true);
    });
    frames(1);
    // The opening is short enough here that no wait is left before the shot, so one frame is all
    // it takes.
    EXPECT_TRUE(shot->is_playing(TriosLevelHandler::kGotShotClip));

    std::vector<float> alpha_at_raise;
    // The image's opacity has to be read inside the listener: by the time the wait below is over
    // the fade has finished and the image is switched off.
    auto sub = TriosLevelHandler::SetPickUpPosition.subscribe([&](MarkerRef m) {
        EXPECT_EQ(m.get(), second_spot.get());
        alpha_at_raise.push_back(gang->blackImage->color.w);
    });
    gang->ShowCriminals();
    // The second civilian and the black image are on as soon as the call returns; the fade itself
    // then needs frames to run.
    EXPECT_TRUE(on(second_civilian));
    EXPECT_TRUE(gang->blackImage->game_object().active_self());
    wait(3.5f);
    ASSERT_EQ(alpha_at_raise.size(), 1u);
    // The pick-up moves while the screen is almost fully black, so the player does not see the
    // marker jump.
    EXPECT_GT(alpha_at_raise[0], 0.9f);
    EXPECT_FALSE(gang->blackImage->game_object().active_self());
    gang->ShowPickingPosition();
    EXPECT_TRUE(on(second_spot));
}

// ---- the transform hint ------------------------------------------------------------------

TEST_F(MissionComponents, TheTransformHintHoldsThePlayersCarUntilItConverts) {
    Ref car, button, hint, stranger;
    load([&](Scene& s) {
        GameObject& c = thing(s, "GroundCar");
        c.set_tag(Tutorial_Show_Enabler::kCarRootTag);
        c.add_component<engine::RigidBody>();
        // The tag that the trigger looks for sits on a child, as it is the car's body that enters,
        // while the physics body to be held belongs to the root.
        thing(s, "Body", true, &c).set_tag("Player");
        car = c;
        GameObject& b = thing(s, "TransformButton");
        // The animation starts disabled, so finding it enabled later shows that the hint has drawn
        // attention to the button.
        b.add_component<engine::AnimationController>().set_enabled(false);
        button = b;
        stranger = visitor(s, "Traffic");
        auto& h = thing(s, "Hint").add_component<Tutorial_Show_Enabler>();
        h.car = car;
        h.transformButton = button;
        hint = h.game_object();
    });
    frames(1);
    ASSERT_TRUE(on(hint));  // "Tutorial_Done" is not set
    auto& enabler = *hint->get_component<Tutorial_Show_Enabler>();
    auto* body = car->get_component<engine::RigidBody>();
    auto* attention = button->get_component<engine::AnimationController>();
    enabler.on_trigger_enter(*stranger);
    EXPECT_FALSE(body->is_kinematic());
    enabler.on_trigger_enter(*car->child(0));
    // The car is held by making its body kinematic, so forces no longer move it. The stranger
    // before it had no such effect.
    EXPECT_TRUE(body->is_kinematic());
    EXPECT_TRUE(attention->enabled());
    // Raising the event takes the place of the player's conversion. It has to undo both effects
    // and also save the done flag, so that the hint does not return in a later run.
    GpUiManager::OnFlyingCarMode.raise();
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_FALSE(attention->enabled());
    EXPECT_EQ(prefs_.get_int(Tutorial_Show_Enabler::kDoneKey, 0), 1);
}

TEST_F(MissionComponents, TheTransformHintIsGoneOnceTheTutorialIsDone) {
    // Stored before the scene is loaded, because the hint looks for it when it starts and then
    // switches itself off within the first frame.
    prefs_.set_int(Tutorial_Show_Enabler::kDoneKey, 1);
    Ref hint;
    load([&](Scene& s) {
        hint = thing(s, "Hint").add_component<Tutorial_Show_Enabler>().game_object();
    });
    frames(1);
    EXPECT_FALSE(on(hint));
}

}  // namespace
}  // namespace velmaro
