#pragma once
// Builds the fighting: the weapons on the player's robot and jet, each level's enemies,
// spawner, meteor zone and props into that level's own group (they start with it), the
// missiles' "Target" and the city's traffic into the non-player group, and the templates
// they are made from (enemies, shells, missiles, explosions, impact sparks, enemy aircraft,
// traffic cars). Runs after the player and the coordinator have been built.

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Template.hpp"
#include "platform/EnemyAi.hpp"
#include "platform/pathmover/SplinePathMover.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"

namespace velmaro {

class GamePlayManager;
class GpUiManager;

class CombatAssembly {
public:
    // Scene names the scripts and tests reach.
    static constexpr const char* kTargetName = "MissileTarget";
    static constexpr const char* kLeftBarrel = "MiniGunLeft";
    static constexpr const char* kRightBarrel = "MiniGunRight";
    static constexpr const char* kLauncher = "RocketLauncher";
    static constexpr float kTrafficLane = 3.0f;     // metres right of the centre line
    static constexpr float kTrafficSpacing = 6.0f;  // metres between the route's points
    static constexpr float kEnemyArea = 2.0f;       // radius of an enemy's rocket area

    static void build(engine::Scene& scene, const GamePlayGroups& groups, const Content& content);

    // The minigun barrels, the rocket launcher and the coordinator's references to them, on
    // the robot the coordinator knows. Logs and does nothing without a robot or its gun.
    static void arm_robot(engine::Scene& scene, GamePlayManager& coordinator,
                          const Content& content);
    // The jet's sights, weapons and damage, and its death hook that fails the level.
    static void arm_jet(engine::Scene& scene, GamePlayManager& coordinator, const Content& content,
                        GpUiManager* hud);

    // Where enemies may walk in this city.
    static std::shared_ptr<const platform::StreetMap> street_map(const City& city);

    // Templates.
    static engine::Template impact_effect();
    static engine::Template explosion();
    static engine::Template shell();
    static engine::Template missile(float velocity);
    static engine::Template enemy(const EnemyKind& kind,
                                  std::shared_ptr<const platform::StreetMap> streets);
    static engine::Template enemy_aircraft(const AircraftTuning& tuning, const LevelCombat& level);
    static engine::Template jet_rocket();
    // The cars of one route share its curve.
    static engine::Template traffic_car(
        std::shared_ptr<const platform::SplinePathMover::Curve> route, float speed,
        float start_fraction);
    static engine::Template meteor_shower();

    // The route a traffic car drives round a loop of street corners: on the right-hand lane,
    // a point every few metres so the streets stay straight and only the corners round off.
    static std::vector<glm::vec3> lane_route(const TrafficRoute& route);

private:
    static void build_level(engine::Scene& scene, engine::GameObject& level,
                            const LevelCombat& combat, const Content& content,
                            const std::shared_ptr<const platform::StreetMap>& streets);
    static void build_target(engine::Scene& scene, engine::GameObject& parent,
                             const GamePlayManager* coordinator, const Content& content);
    static void build_traffic(engine::Scene& scene, engine::GameObject& parent,
                              const Content& content);
};

}  // namespace velmaro
