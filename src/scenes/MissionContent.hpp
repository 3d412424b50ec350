#pragma once
// The missions of the levels, as read from content/missions.json: how each level opens (its
// incident or cutscene, the props and routes it moves, its timings and the camera that films
// it), the tutorial's route and texts, the gang levels' drop marker and the arena's waves.
// Plain records, filled and validated by ContentMissionReader.

#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/Marker.hpp"

namespace velmaro {

enum class Opening {
    none,
    carToFlyingCar,      // a parked car turns into the flying car
    tutorial,            // the controls tutorial
    streetAccident,      // a pedestrian is hit by a car
    robbery,             // the criminals are revealed at once
    ambulanceBreakdown,  // the ambulance breaks down on its route
    carCrash,            // two cars collide
    pumpBlast,           // a petrol pump explodes
    carToRobot,          // a car turns into an enemy robot
    jetToRobot,          // a jet becomes the robot
    buildingFire,        // ambulance and fire engine arrive at a burning tower
    fire,                // a fire breaks out
    gangShooting,        // criminals shoot a civilian and run off
    robotBattle,         // the arena's opening, then waves of robots
};

// Where the camera of an opening stands and what it looks at.
struct CameraShot {
    glm::vec3 position{0.0f};
    glm::vec3 lookAt{0.0f, 0.0f, 1.0f};
};

// A walker's or a vehicle's way, from its first point to its last, at a steady speed.
struct MoverRoute {
    std::vector<glm::vec3> points;
    float speed = 1.0f;  // metres per second
};

// Steps of a black fade: alpha per step and seconds between steps.
struct FadeSteps {
    float amount = 0.1f;
    float delay = 0.05f;
};

// A box on the ground: its centre and its full size.
struct BoxZone {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

struct LevelMission {
    int level = 0;
    Opening opening = Opening::none;
    std::optional<CameraShot> camera;
    std::map<std::string, Marker, std::less<>> places;
    std::map<std::string, MoverRoute, std::less<>> routes;
    std::map<std::string, float, std::less<>> times;  // seconds
    std::vector<std::string> texts;                   // the tutorial's instructions, 0 to 6
    std::optional<FadeSteps> fade;
    std::optional<BoxZone> zone;  // the transform hint's zone
    int waves = 0;                // the arena's waves before its exit opens

    // Named entries the reader has checked for this level's opening.
    const Marker& place(std::string_view name) const { return places.find(name)->second; }
    const MoverRoute& route(std::string_view name) const { return routes.find(name)->second; }
    float time(std::string_view name) const { return times.find(name)->second; }
};

struct MissionContent {
    std::vector<LevelMission> levels;  // index i at position i

    const LevelMission* find(int level) const {
        if (level < 0 || static_cast<std::size_t>(level) >= levels.size()) return nullptr;
        return &levels[static_cast<std::size_t>(level)];
    }
};

}  // namespace velmaro
