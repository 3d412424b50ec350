/*
 * Drives a GamePlayManager through a hand-built scene and checks how it answers the events of the
 * level, HUD, combat and mission classes. A test describes the scene in a World, load() builds it
 * and runs one frame, then static events are raised and the HUD, the robot, the coordinator's
 * fields or GameConstants are read back. Some effects are immediate and others wait for a number
 * of frames, so the frame counts are part of what is tested. Events, constants and the attached
 * store are shared by the whole process, which is why the fixture resets them and the subscription
 * tests compare against counts taken beforehand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "combat/CharacterDamage.hpp"
#include "combat/HomingMissile_Launcher.hpp"
#include "combat/LauncherMechanics_Handler.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "combat/NPCAttack.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/Text.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/GpUiManager.hpp"
#include "level/LevelEndHandler.hpp"
#include "level/LevelHandler.hpp"
#include "level/LevelModel.hpp"
#include "level/ObjectiveDialogueHandler.hpp"
#include "level/PauseHandler.hpp"
#include "missions/AccidentHandler.hpp"
#include "missions/AmbulanceHandler.hpp"
#include "missions/DropPerson.hpp"
#include "missions/FinalSpotHandler.hpp"
#include "missions/HiestHandler.hpp"
#include "missions/PersonHitHandler.hpp"
#include "missions/PickUpHandler.hpp"
#include "missions/RobotBattleHandler.hpp"
#include "missions/RoofTopFireHandler.hpp"
#include "missions/TriosLevelHandler.hpp"
#include "missions/TutorialHandler.hpp"
#include "missions/petrolPumpBlastHandler.hpp"
#include "platform/Services.hpp"
#include "state/GameConstants.hpp"
#include "state/MyPlayerPrefs.hpp"

namespace velmaro {
namespace {

// The frame counts in the tests follow from this step: 1.5 s is 90 frames, 10 s is 600 and 12 s is
// 720.
constexpr float kFrame = 1.0f / 60.0f;

// What the next load of the test scene holds.
struct World {
    int level = 3;
    int robot = 0;
    bool with_level_record = false;  // a level configuration whose record broadcasts
    bool second_coordinator = false;
};

// Kept outside the fixture because the registered builder is a plain function that takes just the
// scene. A reload in the middle of a test calls it again and gets the same world.
World world;

void build_world(engine::Scene& s) {
    const World w = world;
    // The level configuration first, as the router enables it before the coordinator.
    auto& levels = s.create_object("levelHandler");
    auto& level_handler = levels.add_component<LevelHandler>();
    if (w.with_level_record) {
        // Children are created up to and including the chosen level, so level 2 gives Level0 to
        // Level2 and the index w.level exists. They start inactive, which leaves it to the level
        // handler to bring one up.
        for (int i = 0; i <= w.level; ++i) {
            auto& child = s.create_object("Level" + std::to_string(i), &levels);
            child.set_active(false);
            auto& model = child.add_component<LevelModel>();
            model.isRescueLevel = true;
            model.objectiveText = "Carry the person to the hospital.";
            model.startPosition = s.create_object("Start", &child);
            model.pickingPosition = s.create_object("Pick", &child);
        }
    }

    auto& hud_object = s.create_object("hud");
    auto& hud = hud_object.add_component<GpUiManager>();
    hud.criminalCount = s.create_object("counter", &hud_object).add_component<engine::Text>();
    auto& objective = s.create_object("objective", &hud_object);
    objective.set_active(false);
    auto& objective_handler = objective.add_component<ObjectiveDialogueHandler>();
    objective_handler.objectiveTextField =
        s.create_object("text", &objective).add_component<engine::Text>();
    hud.objectiveDialogue = objective;
    // Whatever a test expects to be switched on is built with false, so that the change can be
    // seen.
    auto group = [&](const char* name, engine::GameObject* parent, bool on) -> engine::GameObject& {
        auto& o = s.create_object(name, parent);
        o.set_active(on);
        return o;
    };
    hud.levelCompleteDialogue = group("complete", &hud_object, false);
    hud.dummyLoading = group("loading", &hud_object, false);
    hud.rccCanvas = group("rcc", &hud_object, false);

    auto& player = s.create_object("player");
    player.add_component<HeroCtrl>();
    auto& robot = player.add_component<HeroControllerExtension>();
    robot.totalHealth = 100.0f;
    // Low enough that the heals in the tests stay clear of the total: two heals of 20 give 60 of
    // 100.
    robot.healthLeft = 20.0f;
    robot.miniGun = group("minigun", &player, false);
    auto& cam = group("playerCam", nullptr, false);
    auto& car = s.create_object("groundCar");
    auto& dummy = s.create_object("dummyEnv");
    auto& robocar = group("robocarButtons", nullptr, false);
    auto& flying = group("flyingButtons", nullptr, false);

    // Coordinators share the HUD, level handler, robot, camera, car and buttons, but each gets its
    // own map child and its own materials.
    auto coordinator = [&](const char* name) {
        auto& o = s.create_object(name);
        auto& gm = o.add_component<GamePlayManager>();
        gm.gpUiManager = hud;
        gm.levelHandler = level_handler;
        gm.myPlayer = player;
        gm.playerCam = cam;
        gm.groundCar = car;
        gm.dummyEnv = dummy;
        gm.map = group("map", &o, false);
        gm.robocarConversionButtons = robocar;
        gm.flyingConversionButtons = flying;
        gm.robotBodyTexture = {"body0", "body1", "body2", "body3"};
        gm.robotHatTexture = {"hat0", "hat1", "hat2", "hat3"};
        // New materials are made on every build, so a texture or colour set during one load is
        // gone in the next.
        gm.robotBody = std::make_shared<engine::Material>("body", glm::vec4(1.0f), "authored-body");
        gm.robotHat = std::make_shared<engine::Material>("hat", glm::vec4(1.0f), "authored-hat");
        // The two colours below must stay equal to kAuthored, which the appearance cases for
        // unknown robots compare against.
        gm.carMaterial =
            std::make_shared<engine::Material>("car", glm::vec4(0.3f, 0.2f, 0.1f, 1.0f));
        gm.wigsMaterial =
            std::make_shared<engine::Material>("trim", glm::vec4(0.3f, 0.2f, 0.1f, 1.0f));
    };
    // This one has to be created first: the test with two coordinators expects EnemyDied to count
    // on gpManager and not on gpManager2.
    coordinator("gpManager");
    if (w.second_coordinator) coordinator("gpManager2");
}

class GamePlayManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Prefs::attach(&prefs_);
        GameConstants::reset();
        world = World{};
        // Registered under the name the coordinator itself loads, so next and restart rebuild this
        // same test scene.
        engine_->register_scene(GamePlayManager::kMainScene, build_world);
    }
    // The engine goes first, so the scene's objects are torn down while the preference store is
    // still attached. Only then are the store and the static state cleared for the next test.
    void TearDown() override {
        engine_.reset();
        engine::Prefs::attach(nullptr);
        platform::Services::reset();
        GameConstants::reset();
        engine::Time::reset();
    }

    // The level and robot are written before the load, because the scene reads them while it
    // starts. The extra frame counts as frame 1 in the tests, so frames(599) afterwards ends on
    // frame 600. An empty brace list as argument means level 3, robot 0, no record and one
    // coordinator.
    void load(const World& w) {
        world = w;
        GameConstants::currentLevel = w.level;
        GameConstants::currentRobot = w.robot;
        engine_->load_scene_now(GamePlayManager::kMainScene);
        frames(1);  // the first frame of the level
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine_->frame(kFrame);
    }
    // Throws on an unknown path, so a mistyped name fails the test with that path in the message
    // instead of dereferencing null. The reference belongs to the current scene and must be looked
    // up again after a reload.
    engine::GameObject& find(const char* path) const {
        engine::GameObject* o = engine_->scene()->find(path);
        if (o == nullptr) throw std::runtime_error(std::string("no object ") + path);
        return *o;
    }
    GamePlayManager& gm(const char* path = "gpManager") const {
        return *find(path).get_component<GamePlayManager>();
    }
    GpUiManager& hud() const { return *find("hud").get_component<GpUiManager>(); }
    HeroCtrl& controller() const { return *find("player").get_component<HeroCtrl>(); }
    HeroControllerExtension& robot() const {
        return *find("player").get_component<HeroControllerExtension>();
    }
    std::string counter() const { return hud().criminalCount->text; }
    // Raises the same event once per kill, with no frame in between.
    static void kill(int count) {
        for (int i = 0; i < count; ++i) CharacterDamage::EnemyKilled.raise();
    }

    engine::PreferenceStore prefs_;
    // Held by pointer so that a test can destroy the engine early and look at what remains
    // afterwards.
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

// ---------------------------------------------------------------------------------------------
// The 52 subscriptions.

struct Watched {
    // Pairs an event's name, used in failure messages, with a way to read its subscriber count at
    // the moment of the call.
    const char* name;
    std::function<std::size_t()> count;
};

// Hides the argument types, so events with different signatures fit into one list. The event is
// captured by reference, which works because the events passed in are static members.
template <typename... Args>
Watched watch(const char* name, engine::Event<Args...>& event) {
    return {name, [&event] { return event.subscriber_count(); }};
}

// Has to match the coordinator's subscriptions one for one. When a subscription is added or
// removed there, change this list and the expected 52 together. Similar names are separate events:
// SetEnemiesToKill, for instance, exists on both LevelHandler and RobotBattleHandler.
std::vector<Watched> every_subscribed_event() {
    return {
        watch("LevelHandler.SetPickUpPosition", LevelHandler::SetPickUpPosition),
        watch("LevelHandler.SetLevelType", LevelHandler::SetLevelType),
        watch("LevelHandler.SetLevelObjectiveText", LevelHandler::SetLevelObjectiveText),
        watch("LevelHandler.ShowWeaponary", LevelHandler::ShowWeaponary),
        watch("LevelHandler.SetStartPosition", LevelHandler::SetStartPosition),
        watch("LevelHandler.SetEnemiesToKill", LevelHandler::SetEnemiesToKill),
        watch("RobotBattleHandler.SetEnemiesToKill", RobotBattleHandler::SetEnemiesToKill),
        watch("RobotBattleHandler.ShowLevelObjective", RobotBattleHandler::ShowLevelObjective),
        watch("GpUiManager.OnFlyPressed", GpUiManager::OnFlyPressed),
        watch("GpUiManager.OnFirePressed", GpUiManager::OnFirePressed),
        watch("GpUiManager.OnEquipWeaponPressed", GpUiManager::OnEquipWeaponPressed),
        watch("GpUiManager.OnRocketFirePressed", GpUiManager::OnRocketFirePressed),
        watch("GpUiManager.OnPickUpPressed", GpUiManager::OnPickUpPressed),
        watch("GpUiManager.DisableJoyStick", GpUiManager::DisableJoyStick),
        watch("GpUiManager.StopRobotFlying", GpUiManager::StopRobotFlying),
        watch("GpUiManager.ShowWarning", GpUiManager::ShowWarning),
        watch("GpUiManager.CancelWarning", GpUiManager::CancelWarning),
        watch("GpUiManager.OnRobotDied", GpUiManager::OnRobotDied),
        watch("GpUiManager.OnSwitchToRobotMode", GpUiManager::OnSwitchToRobotMode),
        watch("GpUiManager.OnSwitchTojetMode", GpUiManager::OnSwitchTojetMode),
        watch("GpUiManager.OnFlyingCarMode", GpUiManager::OnFlyingCarMode),
        watch("GpUiManager.OnGroundCarMode", GpUiManager::OnGroundCarMode),
        watch("GpUiManager.OnBoost", GpUiManager::OnBoost),
        watch("GpUiManager.OnBoostDeactive", GpUiManager::OnBoostDeactive),
        watch("LauncherMechanics_Handler.SetRocketButton",
              LauncherMechanics_Handler::SetRocketButton),
        watch("HeroControllerExtension.NormalizedHealthLeft",
              HeroControllerExtension::NormalizedHealthLeft),
        watch("HeroControllerExtension.HasPickedUpPerson",
              HeroControllerExtension::HasPickedUpPerson),
        watch("HeroControllerExtension.OnLandingEffect", HeroControllerExtension::OnLandingEffect),
        watch("NPCAttack.ConsumePlayerHealth", NPCAttack::ConsumePlayerHealth),
        watch("MiniGun_FireScript_Handler.GunBulletsFired",
              MiniGun_FireScript_Handler::GunBulletsFired),
        watch("MiniGun_FireScript_Handler.SetYAxis", MiniGun_FireScript_Handler::SetYAxis),
        watch("HomingMissile_Launcher.RocketFired", HomingMissile_Launcher::RocketFired),
        watch("ObjectiveDialogueHandler.ShowControls", ObjectiveDialogueHandler::ShowControls),
        watch("PickUpHandler.OnPickingPosition", PickUpHandler::OnPickingPosition),
        watch("AccidentHandler.ShowLevelObjective", AccidentHandler::ShowLevelObjective),
        watch("HiestHandler.ShowLevelObjective", HiestHandler::ShowLevelObjective),
        watch("petrolPumpBlastHandler.ShowLevelObjective",
              petrolPumpBlastHandler::ShowLevelObjective),
        watch("PersonHitHandler.ShowLevelObjective", PersonHitHandler::ShowLevelObjective),
        watch("AmbulanceHandler.ShowLevelObjective", AmbulanceHandler::ShowLevelObjective),
        watch("RoofTopFireHandler.ShowLevelObjective", RoofTopFireHandler::ShowLevelObjective),
        watch("TriosLevelHandler.ShowLevelObjective", TriosLevelHandler::ShowLevelObjective),
        watch("FinalSpotHandler.LevelCompleteHandler", FinalSpotHandler::LevelCompleteHandler),
        watch("CharacterDamage.EnemyKilled", CharacterDamage::EnemyKilled),
        watch("LevelEndHandler.OnNextPressed", LevelEndHandler::OnNextPressed),
        watch("LevelEndHandler.OnRestartPressed", LevelEndHandler::OnRestartPressed),
        watch("HeroCtrl.RobotFlyingStopped", HeroCtrl::RobotFlyingStopped),
        watch("PauseHandler.ShowGameControls", PauseHandler::ShowGameControls),
        watch("PauseHandler.OnRestartPressed", PauseHandler::OnRestartPressed),
        watch("TutorialHandler.LevelCompleteHandler", TutorialHandler::LevelCompleteHandler),
        watch("TutorialHandler.DisableJoyStick", TutorialHandler::DisableJoyStick),
        watch("TriosLevelHandler.SetPickUpPosition", TriosLevelHandler::SetPickUpPosition),
        watch("DropPerson.OnDropingPosition", DropPerson::OnDropingPosition),
    };
}

std::vector<std::size_t> counts(const std::vector<Watched>& events) {
    std::vector<std::size_t> out;
    for (const Watched& e : events) out.push_back(e.count());
    return out;
}

TEST_F(GamePlayManagerTest, SubscribesToAllFiftyTwoEventsWhileEnabled) {
    const auto events = every_subscribed_event();
    ASSERT_EQ(events.size(), 52u);
    // Taken before any scene exists, so the later checks measure what the load added rather than
    // assume a start at zero.
    const auto before = counts(events);
    load({});
    EXPECT_EQ(gm().subscription_count(), 52u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Exactly one more means that nothing else in the test scene listens to these events. A
        // component added to build_world that subscribes to one of them would break this check.
        EXPECT_EQ(events[i].count(), before[i] + 1) << events[i].name;
    }
    // Deactivating the object must drop every subscription and activating it again must restore
    // one each. A missed removal would show as plus two after the second activation.
    find("gpManager").set_active(false);
    EXPECT_EQ(gm().subscription_count(), 0u);
    EXPECT_EQ(counts(events), before);
    find("gpManager").set_active(true);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].count(), before[i] + 1) << events[i].name;
    }
}

TEST_F(GamePlayManagerTest, AReloadLeavesOneSetOfSubscriptions) {
    const auto events = every_subscribed_event();
    const auto before = counts(events);
    load({});
    // The restart is carried out during the next frame, so the old coordinator has to unsubscribe
    // and the new one subscribe within it. Subscriptions left over from the old scene would show
    // as a count of two.
    LevelEndHandler::OnRestartPressed.raise();
    frames(1);
    EXPECT_EQ(engine_->scene_loads(), 2u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].count(), before[i] + 1) << events[i].name;
    }
    // With the engine gone the counts must be back at the start, so no event keeps a handler of a
    // destroyed coordinator.
    engine_.reset();
    EXPECT_EQ(counts(events), before);
}

// ---------------------------------------------------------------------------------------------
// Enemy counter and completion.

struct Step {
    // Target raises SetEnemiesToKill, Kills raises that many deaths and Type raises SetLevelType,
    // each with the step's value.
    enum Kind { Target, Kills, Type } kind;
    int value;
};

struct KillCase {
    const char* name;
    int level;
    std::vector<Step> steps;
    bool completes;
    const char* counter;
    float health;  // the robot starts at 20 of 100
};

// Lets the test framework print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const KillCase& c) { return out << c.name; }

class EnemyCounter : public GamePlayManagerTest, public testing::WithParamInterface<KillCase> {};

TEST_P(EnemyCounter, CountsKillsAgainstTheTarget) {
    const KillCase& c = GetParam();
    // Sets just the level; the remaining World fields keep their defaults, so no level record
    // broadcasts a type or a target of its own.
    load({c.level});
    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::Target:
                LevelHandler::SetEnemiesToKill.raise(step.value);
                break;
            case Step::Kills:
                kill(step.value);
                break;
            case Step::Type:
                LevelHandler::SetLevelType.raise(step.value);
                break;
        }
        // One frame after each step lets the counter text catch up before the next step changes
        // the numbers.
        frames(1);
    }
    // Two seconds, more than the 1.5 s between the last kill and completion, so the cases that
    // expect no completion have waited long enough.
    frames(120);
    EXPECT_EQ(GameConstants::levelComplete, c.completes);
    EXPECT_EQ(counter(), c.counter);
    EXPECT_FLOAT_EQ(robot().healthLeft, c.health);
}

// The target is compared when a kill arrives, not when the target is set. That is why two kills
// followed by a target of 2 show 2/2 without completing, and why three kills, a target of 2 and
// one more kill end at 4/2. A level type of 3 blocks completion by kills, while types 0 and 1
// allow it. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    GamePlayManager, EnemyCounter,
    testing::Values(
        KillCase{"StoryCompletesOnTheTarget",
                 3,
                 {{Step::Type, 1}, {Step::Target, 3}, {Step::Kills, 3}},
                 true,
                 "3/3",
                 20.0f},
        KillCase{"OneShortDoesNotComplete",
                 3,
                 {{Step::Type, 1}, {Step::Target, 3}, {Step::Kills, 2}},
                 false,
                 "2/3",
                 20.0f},
        // Kills before the target count; the target then equals a count already passed.
        KillCase{"KillsBeforeTheTargetCount",
                 3,
                 {{Step::Type, 1}, {Step::Kills, 2}, {Step::Target, 2}},
                 false,
                 "2/2",
                 20.0f},
        // Equality, not at-least: past the target nothing completes.
        KillCase{"KillsPastTheTargetNeverComplete",
                 3,
                 {{Step::Type, 1}, {Step::Kills, 3}, {Step::Target, 2}, {Step::Kills, 1}},
                 false,
                 "4/2",
                 20.0f},
        KillCase{"DualNeverCompletesOnKills",
                 7,
                 {{Step::Type, 3}, {Step::Target, 10}, {Step::Kills, 10}},
                 false,
                 "10/10",
                 20.0f},
        KillCase{"TheLastTypeDecides",
                 7,
                 {{Step::Type, 3}, {Step::Type, 1}, {Step::Target, 2}, {Step::Kills, 2}},
                 true,
                 "2/2",
                 20.0f},
        KillCase{"TypeZeroCompletes", 5, {{Step::Target, 2}, {Step::Kills, 2}}, true, "2/2", 20.0f},
        // Contract levels heal instead and start again from 0; only the arena shows its kills.
        KillCase{"ContractHealsByTwenty",
                 13,
                 {{Step::Target, 3}, {Step::Kills, 3}},
                 false,
                 "0/3",
                 40.0f},
        KillCase{"ContractHealsEveryRun",
                 13,
                 {{Step::Target, 3}, {Step::Kills, 3}, {Step::Kills, 2}, {Step::Kills, 1}},
                 false,
                 "0/3",
                 60.0f},
        KillCase{"ArenaHealsByTen", 17, {{Step::Target, 3}, {Step::Kills, 3}}, false, "3/3", 30.0f},
        KillCase{"ContractShortOfTheTargetDoesNotHeal",
                 14,
                 {{Step::Target, 3}, {Step::Kills, 2}},
                 false,
                 "0/3",
                 20.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamePlayManagerTest, ContractRunsStartTheCountAgain) {
    load({13});
    // Uses the other event that sets a target, and reads the field instead of the counter: the
    // text shows 0 on this contract level even in the middle of a run, so it could not prove the
    // restart.
    RobotBattleHandler::SetEnemiesToKill.raise(2);
    kill(2);
    EXPECT_EQ(gm().enemiesKilledSoFar, 0);
    kill(1);
    EXPECT_EQ(gm().enemiesKilledSoFar, 1);
    // One heal of 20 on top of the initial 20. The third kill opens a new run of two and does not
    // heal yet.
    EXPECT_FLOAT_EQ(robot().healthLeft, 40.0f);
}

TEST_F(GamePlayManagerTest, CompletionFollowsTheLastKillByOneAndAHalfSeconds) {
    load({3});
    LevelHandler::SetEnemiesToKill.raise(1);
    // Moves away from the start of the level, so the delay is measured from the kill and not from
    // the load.
    frames(5);
    kill(1);
    // 89 frames are one short of 1.5 s; the 90th completes the level and opens the dialog.
    frames(89);
    EXPECT_FALSE(GameConstants::levelComplete);
    frames(1);
    EXPECT_TRUE(GameConstants::levelComplete);
    EXPECT_TRUE(find("hud/complete").active_self());
}

TEST_F(GamePlayManagerTest, TheCounterShowsKillsAndTargetOnTheNextFrame) {
    load({3});
    // Emptied first, so that a refresh can be told apart from text that was already there.
    hud().criminalCount->text = "";
    LevelHandler::SetEnemiesToKill.raise(10);
    EXPECT_EQ(counter(), "");
    frames(1);
    EXPECT_EQ(counter(), "0/10");
    // The static call and the event feed the same count: one here and two from kill() make the
    // three shown below. The text still reads 0/10 until a frame has run.
    GamePlayManager::EnemyDied();
    kill(2);
    EXPECT_EQ(counter(), "0/10");
    frames(1);
    EXPECT_EQ(counter(), "3/10");
}

TEST_F(GamePlayManagerTest, TheFirstCounterRefreshComesTenSecondsIntoTheLevel) {
    load({3});  // frame 1 ran the first-frame steps
    hud().criminalCount->text = "";
    frames(599);  // frame 600: 10 s after the first frame is frame 601
    EXPECT_EQ(counter(), "");
    frames(1);
    // No target has been raised, so both halves of the text are zero.
    EXPECT_EQ(counter(), "0/0");
}

// The kill count and the rescue's destination both complete the level: one dialog, one reward.
TEST_F(GamePlayManagerTest, TwoCompletionSourcesOpenTheDialogOnce) {
    load({3});
    LevelHandler::SetEnemiesToKill.raise(2);
    kill(2);
    // Raised before the 1.5 s after the last kill have passed, so both sources are at work during
    // the following two seconds. A second reward would show as twice kCoinsPerLevel.
    FinalSpotHandler::LevelCompleteHandler.raise();
    frames(120);
    EXPECT_TRUE(GameConstants::levelComplete);
    EXPECT_EQ(engine::Prefs::get_int(MyPlayerPrefs::coins, 0), GpUiManager::kCoinsPerLevel);
    EXPECT_EQ(engine::Prefs::get_int(MyPlayerPrefs::LevelsUnlocked, 0), 0);
}

TEST_F(GamePlayManagerTest, EnemyDiedCountsOnTheFirstCoordinatorOnly) {
    World w;
    w.second_coordinator = true;
    load(w);
    // The static instance settles on the first coordinator although both are enabled, and
    // EnemyDied goes through that instance.
    EXPECT_EQ(GamePlayManager::instance.get(), &gm("gpManager"));
    GamePlayManager::EnemyDied();
    EXPECT_EQ(gm("gpManager").enemiesKilledSoFar, 1);
    EXPECT_EQ(gm("gpManager2").enemiesKilledSoFar, 0);
    // The next load registers its own first coordinator.
    LevelEndHandler::OnNextPressed.raise();
    frames(1);
    // Looked up again because the reload replaced the scene. The count of 0 shows that this is a
    // new coordinator and not the one that counted a kill.
    EXPECT_EQ(GamePlayManager::instance.get(), &gm("gpManager"));
    EXPECT_EQ(gm("gpManager").enemiesKilledSoFar, 0);
    // Destroying the engine takes the coordinators with it. The static handle must then report
    // itself as not alive, and EnemyDied has to cope with that.
    engine_.reset();
    GamePlayManager::EnemyDied();  // no coordinator: nothing to count, nothing to crash
    EXPECT_FALSE(GamePlayManager::instance.alive());
}

// ---------------------------------------------------------------------------------------------
// Level configuration handlers.

TEST_F(GamePlayManagerTest, TheLastLevelTypeStaysAndReachesTheHud) {
    load({});
    EXPECT_EQ(gm().currentLevelType, 0);
    LevelHandler::SetLevelType.raise(2);
    // The coordinator overwrites its type while the HUD adds up flags: after 2 and then 3 the
    // field reads 3, but both the rescue and the dual flag are set.
    LevelHandler::SetLevelType.raise(3);
    EXPECT_EQ(gm().currentLevelType, 3);
    EXPECT_TRUE(hud().isRescueLevel);
    EXPECT_TRUE(hud().isDualLevel);
    EXPECT_FALSE(hud().isShootingLevel);
}

TEST_F(GamePlayManagerTest, TheObjectiveOfTheRecordOpensTheDialogAtTenSeconds) {
    World w;
    w.level = 2;
    w.with_level_record = true;
    load(w);
    // Counted from the load, ten seconds end on frame 600. The counter's first refresh is due one
    // frame later, on 601, because its ten seconds start with the first frame.
    frames(598);  // frame 599
    EXPECT_FALSE(find("hud/objective").active_self());
    frames(1);
    EXPECT_TRUE(find("hud/objective").active_self());
    EXPECT_EQ(find("hud/objective/text").get_component<engine::Text>()->text,
              "Carry the person to the hospital.");
    // The record has just isRescueLevel set, which arrives as type 2. The pick-up position must
    // come from Level2, the child for the current level, and not from its siblings.
    EXPECT_EQ(gm().currentLevelType, 2);
    EXPECT_EQ(gm().pickingUpPosition.get(), &find("levelHandler/Level2/Pick"));
}

// The event is held by address so the cases can refer to the static events themselves; a copy
// would have no subscribers.
struct ObjectiveRequest {
    const char* raiser;
    engine::Event<>* event;
};

std::ostream& operator<<(std::ostream& out, const ObjectiveRequest& r) { return out << r.raiser; }

class ObjectiveRequests : public GamePlayManagerTest,
                          public testing::WithParamInterface<ObjectiveRequest> {};

// The level record is needed here, because the mission events carry no text: the coordinator has
// to reuse the objective it received when the level loaded.
TEST_P(ObjectiveRequests, ReopenTheObjectiveDialogWithTheLevelsText) {
    World w;
    w.level = 2;
    w.with_level_record = true;
    load(w);
    // No frames run between the request and the checks, so the dialog must open at once and not
    // after the ten seconds of the level start.
    GetParam().event->raise();
    EXPECT_TRUE(find("hud/objective").active_self());
    EXPECT_EQ(find("hud/objective").get_component<ObjectiveDialogueHandler>()->objectiveText,
              "Carry the person to the hospital.");
}

INSTANTIATE_TEST_SUITE_P(
    GamePlayManager, ObjectiveRequests,
    testing::Values(ObjectiveRequest{"RobotBattleHandler", &RobotBattleHandler::ShowLevelObjective},
                    ObjectiveRequest{"AccidentHandler", &AccidentHandler::ShowLevelObjective},
                    ObjectiveRequest{"HiestHandler", &HiestHandler::ShowLevelObjective},
                    ObjectiveRequest{"petrolPumpBlastHandler",
                                     &petrolPumpBlastHandler::ShowLevelObjective},
                    ObjectiveRequest{"PersonHitHandler", &PersonHitHandler::ShowLevelObjective},
                    ObjectiveRequest{"AmbulanceHandler", &AmbulanceHandler::ShowLevelObjective},
                    ObjectiveRequest{"RoofTopFireHandler", &RoofTopFireHandler::ShowLevelObjective},
                    ObjectiveRequest{"TriosLevelHandler", &TriosLevelHandler::ShowLevelObjective}),
    [](const auto& info) { return std::string(info.param.raiser); });

TEST_F(GamePlayManagerTest, ConfirmingADialogClosesItAndResumesTheHud) {
    load({});
    engine::GameObject& dialog = find("hud/objective");
    // Switching the dialog on is enough to pause the HUD.
    dialog.set_active(true);
    EXPECT_TRUE(hud().isGamePaused);
    // The event carries the dialog to close, so one handler can serve different dialogs.
    ObjectiveDialogueHandler::ShowControls.raise(dialog);
    EXPECT_FALSE(dialog.active_self());
    EXPECT_FALSE(hud().isGamePaused);
    // Pauses again directly through the coordinator, so the second half starts from a paused HUD
    // and shows that the pause handler's event resumes it as well.
    gm().SetGamePaused(true);
    EXPECT_TRUE(hud().isGamePaused);
    dialog.set_active(true);
    PauseHandler::ShowGameControls.raise(dialog);
    EXPECT_FALSE(dialog.active_self());
    EXPECT_FALSE(hud().isGamePaused);
}

TEST_F(GamePlayManagerTest, WeaponsShowTheRobotsMinigun) {
    load({});
    EXPECT_FALSE(find("player/minigun").active_self());
    LevelHandler::ShowWeaponary.raise();
    EXPECT_TRUE(find("player/minigun").active_self());
}

// Must be called after load(), since a load replaces the scene that owns the marker. The yaw is in
// degrees.
engine::GameObject& marker(engine::Scene& s, const char* name, glm::vec3 at, float yaw) {
    auto& m = s.create_object(name);
    m.transform().set_local_position(at);
    m.transform().set_euler_angles({0.0f, yaw, 0.0f});
    return m;
}

void expect_placed_at(const engine::GameObject& o, const engine::GameObject& m) {
    const glm::vec3 p = o.transform().position();
    const glm::vec3 q = m.transform().position();
    EXPECT_FLOAT_EQ(p.x, q.x);
    EXPECT_FLOAT_EQ(p.y, q.y);
    EXPECT_FLOAT_EQ(p.z, q.z);
    // The dot product of two unit quaternions is 1 when they are equal, so this compares the
    // rotation within a small tolerance. Opposite signs would give -1 and fail even though they
    // describe the same rotation.
    EXPECT_NEAR(glm::dot(o.transform().rotation(), m.transform().rotation()), 1.0f, 1e-5f);
}

TEST_F(GamePlayManagerTest, TheStartMovesTheRobotAndInTheFirstLevelTheCar) {
    for (int level : {0, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        load({level});
        // Away from the origin and turned, so a robot that was not moved or not rotated cannot
        // pass by accident.
        engine::GameObject& start = marker(*engine_->scene(), "start", {12.0f, 3.0f, -7.0f}, 90.0f);
        LevelHandler::SetStartPosition.raise(start);
        expect_placed_at(find("player"), start);
        const glm::vec3 car = find("groundCar").transform().position();
        // One check for both directions: in level 0 the car has to stand exactly on the marker, in
        // level 2 it must not.
        EXPECT_EQ(car == start.transform().position(), level == 0);
    }
}

TEST_F(GamePlayManagerTest, ReachingThePersonPutsTheRobotAtTheLastPickUpPosition) {
    load({});
    engine::GameObject& first = marker(*engine_->scene(), "first", {1.0f, 0.0f, 1.0f}, 0.0f);
    engine::GameObject& second = marker(*engine_->scene(), "second", {40.0f, 18.0f, -3.0f}, 225.0f);
    LevelHandler::SetPickUpPosition.raise(first);
    // Both events write the same field, so the later one wins whichever class raised it.
    TriosLevelHandler::SetPickUpPosition.raise(second);
    EXPECT_EQ(gm().pickingUpPosition.get(), &second);
    // The base state is set before each event because the HUD flag is read right after the raise,
    // with no frame to bring it up to date. Fly must give true and Base false.
    controller().baseState = BaseState::Fly;
    PickUpHandler::OnPickingPosition.raise();
    expect_placed_at(find("player"), second);
    EXPECT_TRUE(hud().isFlying);
    controller().baseState = BaseState::Base;
    HeroCtrl::RobotFlyingStopped.raise();
    EXPECT_FALSE(hud().isFlying);
}

TEST_F(GamePlayManagerTest, APickedUpPersonBringsBackTheCommonControls) {
    load({});
    engine::GameObject& a = find("hud/rcc");
    // Borrows the rcc group, which is built inactive, as the single common control.
    hud().commonControls = {a};
    HeroControllerExtension::HasPickedUpPerson.raise();
    EXPECT_TRUE(a.active_self());
}

TEST_F(GamePlayManagerTest, BothJoystickEventsStopTheRobot) {
    load({});
    for (engine::Event<>* event :
         {&GpUiManager::DisableJoyStick, &TutorialHandler::DisableJoyStick}) {
        // Refilled before each event; otherwise the second one would pass on the zeros left by the
        // first.
        controller().h = 0.7f;
        controller().v = -1.0f;
        event->raise();
        EXPECT_EQ(controller().h, 0.0f);
        EXPECT_EQ(controller().v, 0.0f);
    }
}

// The drop markers and the tutorial's end are listened to but change nothing.
TEST_F(GamePlayManagerTest, DropMarkersAndTheTutorialsEndChangeNothing) {
    load({3});
    // Puts the coordinator one kill away from its target, so a stray count would show in the
    // fields and in the counter text.
    LevelHandler::SetEnemiesToKill.raise(1);
    LevelHandler::SetLevelType.raise(2);
    frames(1);
    const glm::vec3 at = find("player").transform().position();
    DropPerson::OnDropingPosition.raise();
    TutorialHandler::LevelCompleteHandler.raise();
    // Runs past the completion delay, so a completion that was merely scheduled by one of the two
    // events would be noticed.
    frames(120);
    EXPECT_FALSE(GameConstants::levelComplete);
    EXPECT_EQ(gm().enemiesKilledSoFar, 0);
    EXPECT_EQ(gm().totalEnemiesToKill, 1);
    EXPECT_EQ(gm().currentLevelType, 2);
    EXPECT_EQ(find("player").transform().position(), at);
    EXPECT_EQ(counter(), "0/1");
    EXPECT_FALSE(find("hud/loading").active_self());
}

// ---------------------------------------------------------------------------------------------
// Start-up and the first frame.

struct Appearance {
    int robot;
    const char* body;
    const char* hat;
    glm::vec4 car;
};

std::ostream& operator<<(std::ostream& out, const Appearance& a) {
    return out << "robot " << a.robot;
}

class RobotAppearance : public GamePlayManagerTest,
                        public testing::WithParamInterface<Appearance> {};

TEST_P(RobotAppearance, FollowsTheChosenRobot) {
    const Appearance& a = GetParam();
    World w;
    // The choice has to be in place before the load, since the look is applied as the level
    // starts; nothing is raised afterwards.
    w.robot = a.robot;
    load(w);
    EXPECT_EQ(gm().robotBody->texture, a.body);
    EXPECT_EQ(gm().robotHat->texture, a.hat);
    EXPECT_EQ(gm().carMaterial->color, a.car);
    EXPECT_EQ(gm().wigsMaterial->color, a.car);
}

// Same values as the car and trim materials in build_world.
const glm::vec4 kAuthored(0.3f, 0.2f, 0.1f, 1.0f);

INSTANTIATE_TEST_SUITE_P(GamePlayManager, RobotAppearance,
                         testing::Values(Appearance{0, "body0", "hat0", {0, 0, 1, 1}},
                                         Appearance{1, "body1", "hat1", {1, 0, 1, 1}},
                                         Appearance{2, "body2", "hat2", {0, 1, 0, 1}},
                                         Appearance{3, "body3", "hat3", {0.5f, 0.5f, 0.5f, 1}},
                                         // Outside 0 to 3 everything stays as authored.
                                         Appearance{4, "authored-body", "authored-hat", kAuthored},
                                         Appearance{-1, "authored-body", "authored-hat",
                                                    kAuthored}));

TEST_F(GamePlayManagerTest, StartUpHidesTheMenuBackdrop) {
    load({});
    // The backdrop is built active, so finding it off after the first frame shows that start-up
    // hid it.
    EXPECT_FALSE(find("dummyEnv").active_self());
}

TEST_F(GamePlayManagerTest, ARobotLevelShowsItsCameraAndConversionButtonsAfterTwelveSeconds) {
    load({2});  // the first frame was frame 1; 12 s later is frame 721
    frames(719);
    EXPECT_FALSE(find("playerCam").active_self());
    EXPECT_FALSE(find("robocarButtons").active_self());
    frames(1);
    EXPECT_TRUE(find("playerCam").active_self());
    EXPECT_TRUE(find("robocarButtons").active_self());
    // The flying buttons and the map belong to vehicle levels and must stay off at the moment the
    // robot's buttons appear.
    EXPECT_FALSE(find("flyingButtons").active_self());
    EXPECT_FALSE(find("gpManager/map").active_self());
}

TEST_F(GamePlayManagerTest, AVehicleLevelShowsTheCarControlsAndMapAfterTwelveSeconds) {
    load({4});
    // Switched on by hand because the scene is built with the camera off; otherwise the check that
    // a vehicle level hides it would prove nothing.
    find("playerCam").set_active(true);
    frames(719);
    EXPECT_FALSE(find("flyingButtons").active_self());
    frames(1);
    EXPECT_TRUE(find("flyingButtons").active_self());
    EXPECT_FALSE(find("playerCam").active_self());
    EXPECT_TRUE(find("hud/rcc").active_self());
    EXPECT_TRUE(find("gpManager/map").active_self());
    EXPECT_FALSE(find("robocarButtons").active_self());
}

// ---------------------------------------------------------------------------------------------
// Leaving the level.

TEST_F(GamePlayManagerTest, NextAndRestartShowTheLoadingOverlayAndReloadTheMainScene) {
    for (engine::Event<>* leave :
         {&LevelEndHandler::OnNextPressed, &LevelEndHandler::OnRestartPressed,
          &PauseHandler::OnRestartPressed}) {
        // Loads afresh for each event, so the overlay starts hidden every time. The load count is
        // read after this load and compared as a difference.
        load({});
        const auto loads = engine_->scene_loads();
        leave->raise();
        // The overlay has to be visible before any frame runs, while the old scene is still in
        // place.
        EXPECT_TRUE(find("hud/loading").active_self());
        EXPECT_EQ(engine_->scene_loads(), loads);  // at the end of the frame
        frames(1);
        EXPECT_EQ(engine_->scene_loads(), loads + 1);
        // This is the overlay of the rebuilt scene, which starts hidden; the one that was shown
        // went away with the old scene.
        EXPECT_FALSE(find("hud/loading").active_self());
    }
}

}  // namespace
}  // namespace velmaro
