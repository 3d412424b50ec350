#pragma once
// The aircraft combat package's pilot for enemy aircraft: it cruises the sky over its patch
// of the city, swings in behind the player's aircraft for a firing pass, breaks away before
// it rams and comes round again. The game's enemy-aircraft component feeds it the senses of
// each frame and flies and fires as ordered; weapons and damage are components of their own.
// The default is platform::DogfightAi.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

namespace platform {

enum class AircraftMood : std::uint8_t {
    Cruise,    // flying its round, no pass under way
    Attack,    // closing on the player for a firing pass
    BreakOff,  // turning away after a pass
};

struct AircraftAiSettings {
    glm::vec3 arena_center{0.0f, 80.0f, 0.0f};
    float arena_radius = 250.0f;  // horizontal, metres
    float min_altitude = 35.0f;
    float max_altitude = 140.0f;
    float cruise_speed = 36.0f;  // m/s
    float attack_speed = 46.0f;
    float engage_range = 320.0f;  // starts a pass on a player this close
    float fire_range = 200.0f;    // fires within this distance ...
    float fire_cone = 6.0f;       // ... and this many degrees of its nose
    float break_off_distance = 45.0f;
    float attack_time = 9.0f;     // longest pass, seconds
    float break_off_time = 4.0f;  // seconds it flies away
    float rest_min = 3.0f;        // seconds of cruising between passes
    float rest_max = 7.0f;
};

struct AircraftSenses {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float delta_time = 0.0f;
    bool has_target = false;
    glm::vec3 target{0.0f};
    glm::vec3 target_velocity{0.0f};
};

struct AircraftOrders {
    glm::vec3 heading{0.0f, 0.0f, 1.0f};  // unit direction to turn towards
    float speed = 0.0f;
    bool fire = false;
    AircraftMood mood = AircraftMood::Cruise;
};

class AircraftAi {
public:
    virtual ~AircraftAi() = default;
    virtual AircraftOrders think(const AircraftSenses& senses) = 0;
    virtual AircraftMood mood() const = 0;
};

// Draws its choices from the engine's seeded random source.
std::unique_ptr<AircraftAi> make_dogfight_ai(const AircraftAiSettings& settings);

}  // namespace platform
