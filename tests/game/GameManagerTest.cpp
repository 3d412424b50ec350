/*
 * Loads a small scene around a GameManager and checks which screen groups it switches on, and in
 * what order. The tests set static GameConstants flags, load the GamePlay scene and compare
 * enabled_order, to which a recorder on the groups adds a name whenever its object is enabled.
 * Delayed steps are reached by running frames of 1/60 s. The flags and the list outlive a single
 * test, so SetUp resets both, and a test that loads more than once clears the list before it loads
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "state/GameConstants.hpp"
#include "state/GameManager.hpp"

namespace velmaro {
namespace {

std::vector<std::string> enabled_order;

struct EnableRecorder : engine::Component {
    void on_enable() override { enabled_order.push_back(game_object().name()); }
};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Prefs::attach(&prefs_);
        GameConstants::reset();
        enabled_order.clear();
        engine_.register_scene("GamePlay", [](engine::Scene& s) { build(s); });
    }
    void TearDown() override { engine::Prefs::attach(nullptr); }

    // The recorder is attached first and the group switched off after it. The expected lists rely
    // on neither step recording a name while the scene is being built.
    static engine::GameObject& group(engine::Scene& s, const char* name,
                                     engine::GameObject* parent = nullptr) {
        auto& o = s.create_object(name, parent);
        o.add_component<EnableRecorder>();
        o.set_active(false);
        return o;
    }

    static void build(engine::Scene& s) {
        GameManager::Group menu = group(s, "mainMenu");
        GameManager::Group ss1 = group(s, "ss1");
        GameManager::Group ss2 = group(s, "ss2");
        GameManager::Group env = group(s, "Environment");
        GameManager::Group level = group(s, "levelHandler");
        GameManager::Group cam = group(s, "mainCam");
        GameManager::Group npc = group(s, "npcManager");
        GameManager::Group hud = group(s, "gpUiManager");
        GameManager::Group robot_controls = group(s, "robotControls");
        // Shown as authored, so it is not recorded.
        GameManager::Group jet_controls = s.create_object("jetControls");
        GameManager::Group convert = group(s, "convertToJetButton");
        GameManager::Group coordinator = group(s, "gpManager");
        GameManager::Group map = group(s, "map", coordinator.get());
        auto& character = s.create_object("character");
        // Creation order makes vehicles child 1 and robot child 4. The other three slots record
        // too, so opening one of them would break the exact comparisons.
        for (const char* slot : {"slot0", "vehicles", "slot2", "slot3", "robot"}) {
            group(s, slot, &character);
        }
        GameManager::Group loading = group(s, "loading");
        // The references are assigned after add_component returns, so the routing must not happen
        // inside it.
        auto& router = s.create_object("router").add_component<GameManager>();
        router.mainMenu = menu;
        router.ssDetails = {ss1, ss2};
        router.Environment = env;
        router.levelHandler = level;
        router.mainCam = cam;
        router.npcManager = npc;
        router.gpUiManager = hud;
        router.robotControls = robot_controls;
        router.jetControls = jet_controls;
        router.convertToJetButton = convert;
        router.gpManager = coordinator;
        router.map = map;
        router.character = character;
        router.loading = loading;
    }

    // Parents count: gpManager/map is active only while gpManager is on as well. A path that finds
    // nothing reads as inactive.
    bool active(const char* path) const {
        engine::GameObject* o = engine_.scene()->find(path);
        return o != nullptr && o->active_in_hierarchy();
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 11.9 s gives 714 frames.
    void frames_for(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) engine_.frame(1 / 60.0f);
    }

    // Declared before engine_ and therefore destroyed after it.
    engine::PreferenceStore prefs_;
    engine::Engine engine_;
};

struct FlagCase {
    const char* name;
    bool take_to_ss, play_level, take_to_mm;
    std::vector<std::string> opened;
    bool play_level_after;
};

TEST_F(GameManagerTest, FlagPrecedenceOpensExactlyOneScreen) {
    const std::vector<FlagCase> cases = {
        {"selection wins over everything", true, true, true, {"ss1", "ss2"}, false},
        {"selection alone", true, false, false, {"ss1", "ss2"}, false},
        {"main menu over a level", false, true, true, {"mainMenu"}, true},
        {"nothing set", false, false, false, {"mainMenu"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes all three flags, because the main menu case leaves PlayLevel set
        // behind it.
        GameConstants::TakeToSs = c.take_to_ss;
        GameConstants::PlayLevel = c.play_level;
        GameConstants::takeToMm = c.take_to_mm;
        enabled_order.clear();
        engine_.load_scene_now("GamePlay");
        EXPECT_EQ(enabled_order, c.opened);
        EXPECT_FALSE(GameConstants::TakeToSs);
        EXPECT_FALSE(GameConstants::takeToMm);
        EXPECT_EQ(GameConstants::PlayLevel, c.play_level_after);
    }
}

TEST_F(GameManagerTest, RobotLevelOpensInOrderAndShowsControlsAfterTwelveSeconds) {
    GameConstants::PlayLevel = true;
    GameConstants::currentLevel = 3;
    engine_.load_scene_now("GamePlay");
    const std::vector<std::string> expected = {"loading",     "Environment", "levelHandler",
                                               "mainCam",     "npcManager",  "gpUiManager",
                                               "gpManager",   "robot",       "map"};
    EXPECT_EQ(enabled_order, expected);
    EXPECT_FALSE(GameConstants::PlayLevel);
    EXPECT_TRUE(active("jetControls"));

    // 714 frames and then 12 more put the checks at 11.9 s and 12.1 s, on either side of the
    // switch.
    frames_for(11.9f);
    EXPECT_FALSE(active("convertToJetButton"));
    frames_for(0.2f);
    EXPECT_TRUE(active("convertToJetButton"));
    EXPECT_TRUE(active("robotControls"));
    EXPECT_FALSE(active("jetControls"));
}

TEST_F(GameManagerTest, VehicleLevelsLeaveTheCrowdAndControlsAlone) {
    for (int level : {0, 4, 6, 9}) {
        SCOPED_TRACE(level);
        GameConstants::PlayLevel = true;
        GameConstants::currentLevel = level;
        enabled_order.clear();
        engine_.load_scene_now("GamePlay");
        const std::vector<std::string> expected = {"loading", "Environment", "levelHandler",
                                                   "mainCam", "gpUiManager", "gpManager",
                                                   "vehicles"};
        EXPECT_EQ(enabled_order, expected);
        // 780 frames run past the twelve seconds after which a robot level swaps its controls, so
        // a late switch would show up here too.
        frames_for(13.0f);
        EXPECT_FALSE(active("npcManager"));
        EXPECT_FALSE(active("gpManager/map"));
        EXPECT_FALSE(active("convertToJetButton"));
        EXPECT_TRUE(active("jetControls"));
    }
}

TEST_F(GameManagerTest, ReloadAfterAGameplayReturnsToTheMainMenu) {
    GameConstants::PlayLevel = true;
    GameConstants::currentLevel = 13;  // contract levels are robot levels
    engine_.load_scene_now("GamePlay");
    EXPECT_TRUE(active("npcManager"));
    // The first load used up PlayLevel, so the second finds no flag set and falls back to the
    // menu. Without the clear, the list would still hold the names of the level.
    enabled_order.clear();
    engine_.load_scene_now("GamePlay");
    EXPECT_EQ(enabled_order, std::vector<std::string>{"mainMenu"});
}

}  // namespace
}  // namespace velmaro
