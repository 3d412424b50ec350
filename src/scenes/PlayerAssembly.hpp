#pragma once
// Builds the player's forms into the character group of the main scene: in the robot slot
// the robot with its camera rig, the robot-car morph model, the robot's car and the wreck of
// its death; in the vehicle slot the ground car, the flying car with its camera, the car-jet
// morph model and the city zones where the flying car may land. Then wires them into the
// coordinator: the pieces of the level kind being built (robot levels convert robot and car,
// vehicle levels car and jet).

#include <glm/vec3.hpp>

#include "engine/core/Scene.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"

namespace velmaro {

class GamePlayManager;

class PlayerAssembly {
public:
    // Scene paths of the player's pieces, for the other assemblies and the scripts.
    struct Paths {
        static constexpr const char* robot = "Character/Robot/Player";
        static constexpr const char* robotGun = "Character/Robot/Player/Gun";
        static constexpr const char* carryPoint = "Character/Robot/Player/CarryPoint";
        static constexpr const char* playerCam = "Character/Robot/PlayerCamera";
        static constexpr const char* transferRobo = "Character/Robot/TransferRobo";
        static constexpr const char* robotCarParent = "Character/Robot/RobotCar";
        static constexpr const char* robotCar = "Character/Robot/RobotCar/GroundCar";
        static constexpr const char* robotDeathScene = "Character/Robot/RobotDeathScene";
        static constexpr const char* groundCarParent = "Character/Vehicles/GroundCarParent";
        static constexpr const char* groundCar = "Character/Vehicles/GroundCarParent/GroundCar";
        static constexpr const char* jetParent = "Character/Vehicles/JetParent";
        static constexpr const char* jet = "Character/Vehicles/JetParent/Jet";
        static constexpr const char* jetcam = "Character/Vehicles/JetParent/JetCam";
        static constexpr const char* convertedcar = "Character/Vehicles/ConvertedCar";
        static constexpr const char* conversionZones = "Character/Vehicles/ConversionZones";
        static constexpr const char* miniMap = "GamePlayManager/Map/MiniMapRig";
    };

    static constexpr float kRobotMass = 120.0f;
    static constexpr float kCarMass = 900.0f;
    static constexpr float kJetMass = 1200.0f;
    // The robot's drawn body (arms, wheels on its back and antennae included, the minigun in
    // its hand too) as a box about its feet, x right, y up, z ahead: its camera keeps out.
    static constexpr glm::vec3 kRobotBodyMin{-1.3f, -0.05f, -1.2f};
    static constexpr glm::vec3 kRobotBodyMax{1.3f, 3.25f, 1.55f};
    // Where the minigun hangs on the robot, in the robot's frame.
    static constexpr glm::vec3 kRobotGunMount{0.55f, 1.45f, 0.25f};

    static void build(engine::Scene& scene, const GamePlayGroups& groups, const Content& content);
    // Hands the coordinator the pieces of the current level's kind and gives the player's
    // models the coordinator's robot and car materials.
    static void wire(engine::Scene& scene, const GamePlayGroups& groups, const Content& content,
                     GamePlayManager& coordinator);
};

}  // namespace velmaro
