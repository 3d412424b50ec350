#pragma once
// The fighting side of the game's data, as read from content/combat.json: the kinds of
// enemy, the aircraft's weapons and handling, the missiles' aim, what each level fields and
// the traffic's routes. Plain records, filled and validated by ContentCombatReader.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmaro {

// One kind of ground (or hovering) enemy of the enemy character package.
struct EnemyKind {
    std::string id;
    std::string model = "enemy";
    glm::vec4 colour{1.0f};
    float scale = 1.0f;
    float hitPoints = 100.0f;
    float damage = 2.0f;      // base damage of one shot; each shot rolls up to twice this
    float fireRate = 0.8f;    // seconds between shots
    float range = 45.0f;      // metres a shot carries
    float inaccuracy = 3.0f;  // degrees
    float walkSpeed = 1.8f;
    float runSpeed = 5.0f;
    float sightRange = 45.0f;
    float attackRange = 26.0f;
    float reactionTime = 0.6f;
    bool ragdoll = false;      // falls apart on death and counts for nothing
    bool deathSound = true;    // dies with the game's death sound
    float hoverHeight = 0.0f;  // above the ground; 0 walks
};

struct EnemyPlacement {
    std::string enemy;  // EnemyKind id
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

struct SpawnerRecord {
    std::string enemy;
    glm::vec3 position{0.0f};
    int enemyCount = 0;    // live copies at most
    int timeSpawnMax = 0;  // frames between copies; 0 or less means 10
    int radiun = 0;        // spread, metres either way
};

struct MeteorZoneRecord {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    glm::vec3 spawnPoint{0.0f};  // where the rocks fall from
};

struct PushedPropRecord {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

struct AircraftPlacement {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

// What one level fields. Enemies go into the level's own group and start with it.
struct LevelCombat {
    int level = 0;
    std::string group = "Enemies";  // name of the child group in the level's group
    std::vector<EnemyPlacement> enemies;
    std::optional<SpawnerRecord> spawner;
    std::optional<MeteorZoneRecord> meteorZone;
    std::vector<PushedPropRecord> props;
    std::vector<AircraftPlacement> aircraft;
    glm::vec3 arenaCenter{0.0f, 80.0f, 0.0f};
    float arenaRadius = 250.0f;
    std::string waveEnemy;  // the kind a robot battle's waves are made of

    // Whether the level gets a group of its own: a robot battle's waves come from its opening.
    bool fields_anything() const;
    // Enemies whose death counts as a kill; a spawner counts as many as needed.
    int counted(const std::vector<EnemyKind>& kinds) const;
};

struct AircraftTuning {
    struct Jet {
        float hitPoints = 110.0f;
        float gunDamage = 10.0f;
        float gunInterval = 0.12f;
        float gunRange = 320.0f;
        float gunSpread = 0.8f;
        float rocketDamage = 60.0f;
        float rocketInterval = 4.0f;
        float rocketSpeed = 120.0f;
    };
    struct Enemy {
        float hitPoints = 60.0f;
        float gunDamage = 20.0f;
        float gunInterval = 1.2f;
        float gunRange = 220.0f;
        float gunSpread = 2.0f;
        float cruiseSpeed = 36.0f;
        float attackSpeed = 46.0f;
        float turnRate = 55.0f;
        float minAltitude = 35.0f;
        float maxAltitude = 140.0f;
    };
    Jet jet;
    Enemy enemy;
};

// Where the missiles' "Target" rides.
struct MissileAim {
    float aimDistance = 60.0f;
    float lockRange = 120.0f;
    float lockCone = 30.0f;
};

// A loop of street corners driven anticlockwise or clockwise as listed, on the right-hand
// lane; consecutive corners share a street.
struct TrafficRoute {
    std::vector<glm::vec2> corners;  // x, z
    int cars = 1;
    float speed = 8.0f;
};

struct CombatContent {
    std::vector<EnemyKind> enemies;
    AircraftTuning aircraft;
    MissileAim missileAim;
    std::vector<LevelCombat> levels;
    std::vector<TrafficRoute> traffic;

    const EnemyKind* find_enemy(const std::string& id) const;
    const LevelCombat* level(int index) const;
};

}  // namespace velmaro
