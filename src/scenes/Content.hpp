#pragma once
// The game's data as read from content/: every level, the four robots, the tuning values,
// the web addresses and the city plan. Plain records, filled and validated by ContentLoader;
// nothing here is written after loading. Fields named after the level data of the game keep
// those names (isShootingLevel, timeToTransform ...); the rest follows the engine's style.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

#include "scenes/CombatContent.hpp"
#include "scenes/Marker.hpp"
#include "scenes/MissionContent.hpp"

namespace velmaro {

// The two pairs of forms a level is played in.
enum class LevelForm { Vehicle, Robot };

// The robot battle: random waves drawn from the spawn points.
struct ArenaWaves {
    int minimumEnemiesToSpawn = 0;
    int maximumEnemiesToSpawn = 0;  // exclusive, as the wave draw expects
    std::vector<Marker> spawnPositions;
};

struct LevelRecord {
    int index = 0;
    std::string title;
    LevelForm form = LevelForm::Robot;
    std::string district;  // id of the city district the level plays in
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;
    std::string objectiveText;
    Marker startPosition;
    std::optional<Marker> pickingPosition;   // rescue and dual levels
    std::optional<Marker> pickingPosition2;  // the second civilian of the gang levels
    std::optional<Marker> destination;       // where a rescued person is brought
    int criminalCount = 0;
    std::optional<float> timer_seconds;  // story levels only
    std::optional<ArenaWaves> arena;
    std::string light = "noon";  // the sky the level is drawn under: "noon" or "dusk"
    std::string note;  // the designer's remark; never shown to the player

    // 1 shooting, 2 rescue, 3 dual; exactly one flag is set in loaded content.
    int level_type() const;
};

// Each rating is the fill (0 to 1) of its bar on the robot selection screen.
struct RobotRatings {
    float stamina = 0.0f;
    float health = 0.0f;
    float energy = 0.0f;
    float power = 0.0f;

    float total() const { return stamina + health + energy + power; }
};

struct RobotRecord {
    int index = 0;
    std::string name;
    int price = 0;  // coins; robot 0 is free
    RobotRatings ratings;
    std::string body_texture;
    std::string hat_texture;
    glm::vec4 body_colour{1.0f};  // red, green, blue, alpha in 0..1
    glm::vec4 hat_colour{1.0f};
    glm::vec4 car_colour{1.0f};
};

struct Tuning {
    struct Robot {
        float totalHealth = 0.0f;
        float healthLeft = 0.0f;  // health at the start of a level
        float walk_speed = 0.0f;  // metres per second
        float run_speed = 0.0f;
        float jump_height = 0.0f;  // metres
    };
    struct Flight {
        float flySpeed = 0.0f;  // metres per second
        float flyDrag = 0.0f;
        float baseDrag = 0.0f;
        float diveRotSpeed = 0.0f;
        float groundedDistance = 0.0f;  // metres, measured down from the collider's centre
    };
    struct Stamina {
        float start_fill = 1.0f;
        float staminaDecreaseAmount = 0.0f;  // fill lost per second of flight
        float staminaIncreaseAmount = 0.0f;  // fill regained per second on the ground

        float flight_seconds() const { return start_fill / staminaDecreaseAmount; }
    };
    struct LevelTimer {
        float start_fill = 1.0f;

        // Fill lost per second for a level of the given length.
        float timeDecreaseAmount(float timer_seconds) const { return start_fill / timer_seconds; }
    };
    struct Minigun {
        float range = 0.0f;  // metres from the barrel to the end of its line test
    };
    struct Rocket {
        float velocity = 0.0f;  // metres per rendered frame
    };

    Robot robot;
    Flight flight;
    Stamina stamina;
    LevelTimer level_timer;
    float timeToTransform = 0.0f;  // seconds of every morph
    Minigun minigun;
    Rocket rocket;
};

struct Links {
    std::string store_host;        // play.google.com
    std::string store_path;        // /store/apps/details
    std::string store_query_key;   // id
    std::string application_id;    // com.brindlewick.velmaro
    std::string privacy_and_home;  // the main menu's privacy button
    std::string privacy_policy;    // the about-us privacy policy button
    std::string facebook;
    std::string youtube;
    std::string googleplus;
    std::string twitter;
    std::string developer_page;   // the maker's page in the store
    std::string privacyTextLink;  // plain-text policy fetched by the consent dialog
    std::string privacyLink;      // policy page opened from the consent dialog

    // The store's details page up to the application id: https://host/path?key=
    std::string store_details_base() const;
    // The app's details page in the store.
    std::string store_page() const { return store_details_base() + application_id; }
};

// The daily reminder notification: due this many hours after the game was last started.
struct DailyReminder {
    int hours = 24;
    std::string message;
};

// An axis-aligned rectangle on the ground plane, in metres.
struct GroundRect {
    float min_x = 0.0f;
    float max_x = 0.0f;
    float min_z = 0.0f;
    float max_z = 0.0f;

    bool contains(float x, float z) const {
        return x >= min_x && x <= max_x && z >= min_z && z <= max_z;
    }
    bool overlaps(const GroundRect& other) const {
        return min_x < other.max_x && other.min_x < max_x && min_z < other.max_z &&
               other.min_z < max_z;
    }
};

// A named part of the city, made of whole blocks. Open districts have no buildings: their
// ground can be walked and driven everywhere. Closed ones are filled with buildings whose
// heights the renderer draws from the range, except for the lots that hold a landmark.
struct District {
    std::string id;
    std::string name;
    GroundRect area;  // empty for the filler district
    bool open = false;
    float min_height = 0.0f;
    float max_height = 0.0f;
};

// A building placed by hand because a level stands on its roof.
struct Landmark {
    std::string id;
    std::string name;
    std::string district;
    GroundRect footprint;
    float height = 0.0f;
};

struct HospitalPad {
    std::string landmark;
    glm::vec3 position{0.0f};
    float radius = 0.0f;
};

// A city zone (tagged "conversion") where the flying car slows down and may land as the car:
// a column of open ground from the street up to `height`.
struct ConversionZone {
    std::string id;
    GroundRect area;
    float height = 0.0f;
};

// Square city centred on the origin, y up. Street centre lines run every block_size metres
// from -size/2 to +size/2 in both directions; the lots between them are block_size minus
// street_width wide. Blocks outside every named district belong to the filler district.
struct City {
    float size = 0.0f;
    float block_size = 0.0f;
    float street_width = 0.0f;
    District filler;
    std::vector<District> districts;
    std::vector<Landmark> landmarks;
    HospitalPad hospital_pad;
    std::vector<ConversionZone> conversion_zones;

    // Nothing the game places may be deeper or higher than this, in metres.
    static constexpr float kLowest = -100.0f;
    static constexpr float kSkyCeiling = 2000.0f;

    // Half the width of the ground, up to the outer edge of the ring road.
    float ground_half_extent() const { return size / 2.0f + street_width / 2.0f; }
    // Why a point is outside the space of the city (its ground and the sky above it up to
    // the ceiling); empty when it is inside.
    std::string bounds_problem(const glm::vec3& position) const;
    bool on_ground(float x, float z) const;
    bool on_street(float x, float z) const;
    // The district of a point; streets on a district's edge count as part of it.
    const District& district_at(float x, float z) const;
    const District* find_district(const std::string& id) const;
    const Landmark* find_landmark(const std::string& id) const;
    // Why a player or a person cannot stand at this point; empty when one can.
    std::string placement_problem(const glm::vec3& position) const;
};

struct Content {
    std::vector<LevelRecord> levels;  // index i at position i
    std::vector<RobotRecord> robots;  // index i at position i
    Tuning tuning;
    Links links;
    City city;
    DailyReminder reminder;
    CombatContent combat;
    MissionContent missions;
};

}  // namespace velmaro
