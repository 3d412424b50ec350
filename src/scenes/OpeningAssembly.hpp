#pragma once
// Builds the opening of one level into its group, as its mission names it: the incident or
// cutscene component with its props, routes, effects and camera, the gang levels' second
// civilian and drop marker, and the arena's battle and waves.

#include "scenes/MissionSite.hpp"

namespace velmaro {

class TriosLevelHandler;

class OpeningAssembly {
public:
    static constexpr float kDummyDriveIn = 40.0f;  // metres the arriving vehicles drive to park

    explicit OpeningAssembly(MissionSite& site);
    void build();

private:
    using GameObject = engine::GameObject;

    void car_to_flying_car();
    void street_accident();
    void robbery();
    void ambulance_breakdown();
    void car_crash();
    void pump_blast();
    void car_to_robot();
    void jet_to_robot();
    void building_fire();
    // A vehicle that drives the last stretch to where it parks, arriving at `seconds`.
    GameObject& arriving(GameObject& parent, const char* name, const char* model,
                         const Marker& park, float seconds);
    void fire();
    void gang_shooting();
    // The ambulance that takes the first civilian: the hand-over, the fade, the second one.
    void drop_marker(TriosLevelHandler& gang);
    void robot_battle();
    int nearest_spawn_point(const ArenaWaves& arena) const;

    MissionSite& site;
    engine::Scene& scene;
    const Content& content;
    GamePlayManager* coordinator;
    PersonSwitchingHandler& switcher;
    const LevelRecord* record;
    const LevelMission* mission;
    GameObject* level;
};

}  // namespace velmaro
