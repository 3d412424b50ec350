/*
 * Puts the main scene together in one pass. Empty groups are created first and collected in a
 * GamePlayGroups, then each assembly fills its own part through those shared references, and
 * finally the router receives the groups it switches between. The assemblies depend on each
 * other's results, so the call order in build is part of the contract.
 */
#include "scenes/GamePlayScene.hpp"

#include "scenes/CityAssembly.hpp"
#include "scenes/CombatAssembly.hpp"
#include "scenes/HudAssembly.hpp"
#include "scenes/LevelAssembly.hpp"
#include "scenes/MenuAssembly.hpp"
#include "scenes/MissionAssembly.hpp"
#include "scenes/PlayerAssembly.hpp"
#include "scenes/ScreenMarker.hpp"
#include "scenes/SoundAssembly.hpp"
#include "services/StoredConsent.hpp"
#include "state/GameManager.hpp"

namespace velmaro {

namespace {
// Switches the object off straight after creating it, before any component is added, so whatever
// the assemblies attach later lands on an inactive group.
engine::GameObject& group(engine::Scene& scene, const char* name,
                          engine::GameObject* parent = nullptr) {
    engine::GameObject& o = scene.create_object(name, parent);
    o.set_active(false);
    return o;
}

void mark(engine::GameObject& o, ScreenMarker::Kind kind, const char* name) {
    o.add_component<ScreenMarker>(kind, name);
}
}  // namespace

void GamePlayScene::build(engine::Scene& scene, const Content& content) {
    GamePlayGroups groups = create_groups(scene);
    // Set before any assembly that takes groups runs, since the pointer is null until then and the
    // enemies and missions share this one map.
    groups.streets = CombatAssembly::street_map(content.city);
    SoundAssembly::build(*groups.soundManager);
    CityAssembly::build(*groups.environment, content.city);
    MenuAssembly::build(scene, groups, content);
    // The HUD first: the coordinator is wired to it.
    HudAssembly::build(scene, groups, content);
    PlayerAssembly::build(scene, groups, content);
    LevelAssembly::build(scene, groups, content);
    CombatAssembly::build(scene, groups, content);
    // The missions last: they are wired to the coordinator, the robot and the enemy groups.
    MissionAssembly::build(scene, groups, content);
    build_router(scene, groups);
}

GamePlayGroups GamePlayScene::create_groups(engine::Scene& scene) {
    using Kind = ScreenMarker::Kind;
    GamePlayGroups g;
    // The sound manager must be awake before the router decides.
    g.soundManager = scene.create_object("SoundManager");

    engine::GameObject& menu = group(scene, "MainMenu");
    mark(menu, Kind::Screen, "main-menu");
    g.mainMenu = menu;
    // Created directly rather than through group(), so this backdrop is not switched off here,
    // unlike the menu and the gameplay groups around it.
    g.dummyEnvironment = scene.create_object("DummyEnvironment");
    engine::GameObject& selection = group(scene, "LevelSelection");
    mark(selection, Kind::Screen, "level-selection");
    g.levelSelection = selection;
    engine::GameObject& robots = group(scene, "RobotSelection");
    mark(robots, Kind::Screen, "robot-selection");
    g.robotSelection = robots;

    g.environment = group(scene, "Environment");
    g.levelHandler = group(scene, "LevelHandler");
    g.mainCam = group(scene, "MainCamera");
    g.npcManager = group(scene, "NpcManager");
    engine::GameObject& hud = group(scene, "GpUiManager");
    mark(hud, Kind::Screen, "gameplay");
    g.gpUiManager = hud;
    // The three control groups are children of the HUD group, but the router still gets its own
    // reference to each and can switch them separately.
    g.robotControls = group(scene, "RobotControls", &hud);
    g.jetControls = group(scene, "JetControls", &hud);
    g.convertToJetButton = group(scene, "ConvertToJetButton", &hud);
    engine::GameObject& coordinator = group(scene, "GamePlayManager");
    g.gpManager = coordinator;
    g.map = group(scene, "Map", &coordinator);

    engine::GameObject& character = scene.create_object("Character");
    // The children are told apart by position, so the loop must keep its order: it yields Slot,
    // Vehicles, Slot, Slot, Robot for indices 0 to 4. The plain slots are placeholders that keep
    // the vehicles at 1 and the robot at 4.
    for (std::size_t i = 0; i < kCharacterSlots; ++i) {
        group(scene, i == 1 ? "Vehicles" : i == 4 ? "Robot" : "Slot", &character);
    }
    g.character = character;
    g.loading = group(scene, "Loading");
    return g;
}

void GamePlayScene::build_router(engine::Scene& scene, const GamePlayGroups& g) {
    engine::GameObject& o = scene.create_object("GameManager");
    auto& router = o.add_component<GameManager>();
    router.mainMenu = g.mainMenu;
    // A list with a single entry here, the level selection; the robot selection group is not
    // handed to the router.
    router.ssDetails = {g.levelSelection};
    router.Environment = g.environment;
    router.levelHandler = g.levelHandler;
    router.gpUiManager = g.gpUiManager;
    router.gpManager = g.gpManager;
    router.mainCam = g.mainCam;
    router.npcManager = g.npcManager;
    router.character = g.character;
    router.robotControls = g.robotControls;
    router.jetControls = g.jetControls;
    router.convertToJetButton = g.convertToJetButton;
    router.loading = g.loading;
    router.map = g.map;
    // Last of all, so that a consent dialog opening with the main menu has started first.
    o.add_component<StoredConsent>();
}

}  // namespace velmaro
