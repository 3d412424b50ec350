/*
 * Fills two groups of the main scene, the level configuration and the gameplay coordinator.
 * build() makes the level handler first and hands its pointer to the coordinator, which may
 * receive null if the level group is absent. The coordinator then takes its references from the
 * groups, the HUD and the content tables, and goes to PlayerAssembly last. The HUD has to be in
 * place beforehand, because its components and buttons are looked up here and not created.
 */
#include "scenes/LevelAssembly.hpp"

#include <memory>
#include <string>

#include "engine/render/Material.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/LevelHandler.hpp"
#include "level/LevelModel.hpp"
#include "scenes/PlayerAssembly.hpp"

namespace velmaro {

namespace {
// The position is local to the level group, so a marker moves with its level. Yaw goes into the
// middle Euler angle, in the degrees that Marker describes.
engine::GameObject& place_marker(engine::Scene& scene, const char* name, const Marker& marker,
                                 engine::GameObject& level) {
    engine::GameObject& o = scene.create_object(name, &level);
    o.transform().set_local_position(marker.position);
    o.transform().set_euler_angles(glm::vec3(0.0f, marker.yaw, 0.0f));
    return o;
}

// One child group per level, inactive until the level configuration starts that level; its
// mission objects are added to the same group.
void build_level(engine::Scene& scene, const LevelRecord& record, engine::GameObject& parent) {
    engine::GameObject& level =
        scene.create_object(LevelAssembly::level_name(record.index), &parent);
    level.set_active(false);
    auto& model = level.add_component<LevelModel>();
    model.isShootingLevel = record.isShootingLevel;
    model.isRescueLevel = record.isRescueLevel;
    model.isDualLevel = record.isDualLevel;
    model.objectiveText = record.objectiveText;
    model.criminalCount = record.criminalCount;
    // A start marker is made for each level, while the picking marker below depends on the record
    // having one. Without it, model.pickingPosition keeps its default.
    model.startPosition = place_marker(scene, "StartPosition", record.startPosition, level);
    if (record.pickingPosition) {
        model.pickingPosition =
            place_marker(scene, "PickingPosition", *record.pickingPosition, level);
    }
}

std::shared_ptr<engine::Material> material(const char* name, glm::vec4 colour,
                                           std::string texture = {}) {
    return std::make_shared<engine::Material>(name, colour, std::move(texture));
}
}  // namespace

std::string LevelAssembly::level_name(int index) { return "Level" + std::to_string(index); }

void LevelAssembly::build(engine::Scene& scene, const GamePlayGroups& groups,
                          const Content& content) {
    LevelHandler* handler = build_level_configuration(scene, groups, content);
    build_coordinator(scene, groups, content, handler);
}

LevelHandler* LevelAssembly::build_level_configuration(engine::Scene& scene,
                                                       const GamePlayGroups& groups,
                                                       const Content& content) {
    engine::GameObject* root = groups.levelHandler.get();
    if (root == nullptr) return nullptr;
    auto& handler = root->add_component<LevelHandler>();
    // Content lists the levels by index, so sibling position and level index agree.
    for (const LevelRecord& record : content.levels) build_level(scene, record, *root);
    // The component stays with its group object; callers only borrow this pointer.
    return &handler;
}

void LevelAssembly::build_coordinator(engine::Scene& scene, const GamePlayGroups& groups,
                                      const Content& content, LevelHandler* handler) {
    engine::GameObject* root = groups.gpManager.get();
    if (root == nullptr) return;
    auto& coordinator = root->add_component<GamePlayManager>();
    if (engine::GameObject* hud = groups.gpUiManager.get()) {
        coordinator.gpUiManager = hud->get_component<GpUiManager>();
    }
    coordinator.levelHandler = handler;
    coordinator.loading = groups.loading;
    coordinator.dummyEnv = groups.dummyEnvironment;
    coordinator.map = groups.map;
    coordinator.timeToTransform = content.tuning.timeToTransform;
    wire_conversion_buttons(scene, groups, coordinator);

    // Both lists grow together in record order, so position i in each belongs to the same robot.
    for (const RobotRecord& robot : content.robots) {
        coordinator.robotBodyTexture.push_back(robot.body_texture);
        coordinator.robotHatTexture.push_back(robot.hat_texture);
    }
    // Authored with the free robot's look; the coordinator applies the chosen robot's.
    const RobotRecord& first = content.robots.front();
    // The robot list must not be empty, since front() has no meaning on an empty list. Body and
    // hat get a colour and a texture, but the car and its trim both start from car_colour with no
    // texture.
    coordinator.robotBody = material("RobotBody", first.body_colour, first.body_texture);
    coordinator.robotHat = material("RobotHat", first.hat_colour, first.hat_texture);
    coordinator.carMaterial = material("CarBody", first.car_colour);
    coordinator.wigsMaterial = material("CarTrim", first.car_colour);
    // Runs after the materials and textures are set, so PlayerAssembly receives a coordinator that
    // already has them.
    PlayerAssembly::wire(scene, groups, content, coordinator);
}

// The HUD lays the conversion buttons out; the coordinator shows and hides them.
void LevelAssembly::wire_conversion_buttons(engine::Scene& scene, const GamePlayGroups& groups,
                                            GamePlayManager& coordinator) {
    coordinator.robocarConversionButtons = groups.convertToJetButton;
    if (engine::GameObject* robot_car = groups.convertToJetButton.get()) {
        coordinator.carButton = robot_car->find("CarButton");
        coordinator.robotButton = robot_car->find("RobotButton");
    }
    // Found by its path from the scene, while the robot and car buttons are found by name below
    // their group. Renaming these objects in the HUD means changing the strings here as well.
    engine::GameObject* flying = scene.find("GpUiManager/FlyingConversionButtons");
    coordinator.flyingConversionButtons = flying;
    if (flying != nullptr) {
        coordinator.flyingcarActiveButton = flying->find("FlyingCarActiveButton");
        coordinator.flyingcarDeActiveButton = flying->find("FlyingCarDeActiveButton");
    }
}

}  // namespace velmaro
