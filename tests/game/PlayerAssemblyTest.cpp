// The player's forms as the main scene assembles them, and what the coordinator is given.

#include "engine/animation/AnimationPlayer.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "gameplay/MiniMap.hpp"
#include "gameplay/OrbitCamera.hpp"
#include "gameplay/ShakeCamera.hpp"
#include "platform/CarPhysics.hpp"
#include "scenes/PlayerAssembly.hpp"

namespace velmaro {
namespace {

using P = PlayerAssembly::Paths;

// Loads a level through the real scene and compares the coordinator's references with the objects
// found by scene path, once for a robot level and once for a vehicle level. Each test starts the
// level, runs two frames and only then reads the coordinator. Expectations that differ between the
// kinds branch on vehicles(), so one body covers both. Comparing addresses proves the coordinator
// holds the very object in the scene and not a lookalike.
class PlayerAssemblyTest : public played_level::PlayedLevel,
                           public ::testing::WithParamInterface<int> {
protected:
    bool vehicles() const { return GameConstants::is_vehicle_level(GetParam()); }
    std::shared_ptr<engine::Material> material(const char* path, std::size_t slot) const {
        // at() throws for a slot the renderer doesn't have, so a model with too few materials
        // fails the test instead of reading past the end.
        return object(path).get_component<engine::MeshRenderer>()->materials.at(slot);
    }
};

TEST_P(PlayerAssemblyTest, TheCoordinatorDrivesTheFormsOfTheLevelsKind) {
    start_level(GetParam());
    frames(2);
    GamePlayManager& gm = coordinator();
    EXPECT_EQ(gm.myPlayer.get(), &object(P::robot));
    EXPECT_EQ(gm.playerController.get(), object(P::robot).get_component<HeroCtrl>());
    EXPECT_EQ(gm.playerCamera->target.get(), &object(P::robot));
    EXPECT_NE(gm.camObj.get(), nullptr);
    EXPECT_EQ(gm.jet.get(), &object(P::jet));
    // Both kinds of level fill the same coordinator field, but from different scene paths: level 0
    // expects the ground car, level 3 the robot's own car.
    EXPECT_EQ(gm.groundCar.get(), &object(vehicles() ? P::groundCar : P::robotCar));
    EXPECT_EQ(gm.groundcarParent.get(),
              &object(vehicles() ? P::groundCarParent : P::robotCarParent));
    EXPECT_NE(gm.groundCar->get_component<platform::CarPhysics>(), nullptr);
    EXPECT_NE(gm.car_camera->get_component<engine::Camera>(), nullptr);
    EXPECT_NE(gm.convertedRobocarAnim->clip("converttocar"), nullptr);
    EXPECT_NE(gm.convertedFlyingcarAnim->clip("endfly"), nullptr);
    EXPECT_TRUE(gm.robotConversionSound.alive());
    EXPECT_NE(gm.jet->child(GamePlayManager::kJetEndCameraChild)->get_component<engine::Camera>(),
              nullptr);
    EXPECT_EQ(gm.miniMap->target(), vehicles() ? gm.groundCar.get() : gm.myPlayer.get());
    // The form the level starts in is the one on the screen.
    const engine::Camera* current = engine::Camera::current(scene());
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(&current->game_object(), vehicles() ? gm.car_camera.get() : gm.playerCam.get());
}

TEST_P(PlayerAssemblyTest, TagsHealthStartAndLooksComeFromTheLevelAndTheChosenRobot) {
    start_level(GetParam());
    frames(2);
    GamePlayManager& gm = coordinator();
    EXPECT_EQ(object(P::robot).tag(), "Player");
    EXPECT_EQ(object(P::jet).tag(), "Player");
    EXPECT_EQ(gm.groundCar->tag(), "PlayerCar");
    EXPECT_EQ(gm.groundCar->find("Body")->tag(), "Player");
    const auto& robot = *object(P::robot).get_component<HeroControllerExtension>();
    // start_level plays robot 0 unless told otherwise, and that robot keeps the tuning's values
    // unscaled, so exact equality holds here.
    EXPECT_EQ(robot.totalHealth, content().tuning.robot.totalHealth);
    EXPECT_EQ(robot.healthLeft, content().tuning.robot.healthLeft);
    EXPECT_EQ(object(P::robot).get_component<HeroCtrl>()->groundedDistance,
              content().tuning.flight.groundedDistance);
    const glm::vec3 start =
        content().levels[static_cast<std::size_t>(GetParam())].startPosition.position;
    // Only x and z are compared, within a centimetre; the height after two frames of physics is
    // left open.
    const glm::vec3 placed = (vehicles() ? *gm.groundCar : *gm.myPlayer).transform().position();
    EXPECT_NEAR(placed.x, start.x, 0.01f);
    EXPECT_NEAR(placed.z, start.z, 0.01f);
    // The coordinator's materials are the ones the models wear.
    EXPECT_EQ(material(P::robot, 0), gm.robotBody);
    // Shared pointers compare by address, so this demands one shared material: a texture set
    // through the coordinator then shows on the model too.
    EXPECT_EQ(material(P::robot, 1), gm.robotHat);
    EXPECT_EQ(material((std::string(P::transferRobo) + "/Morph").c_str(), 3), gm.carMaterial);
    EXPECT_EQ(material(vehicles() ? P::groundCar : P::robotCar, 0), gm.carMaterial);
    EXPECT_EQ(material(P::jet, 1), gm.wigsMaterial);
}

TEST_P(PlayerAssemblyTest, TheCityZonesStandOnlyInTheVehicleLevels) {
    start_level(GetParam());
    frames(2);
    std::size_t zones = 0;
    // Objects with this tag count only when they sit directly under the zones' parent; each
    // comparison adds 0 or 1. The parent is looked up inside the loop, so a level without tagged
    // objects never asks for it.
    for (engine::GameObject* z : scene().find_with_tag("conversion"))
        zones += z->parent() == &object(P::conversionZones);
    EXPECT_EQ(zones, vehicles() ? content().city.conversion_zones.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerAssemblyTest, ::testing::Values(3, 0), [](const auto& info) {
    // The returned text becomes the last part of the test's name, so it must be unique per value
    // and hold no spaces.
    return info.param == 0 ? "VehicleLevel" : "RobotLevel";
});

}  // namespace
}  // namespace velmaro
