#pragma once
// The enemy character package's mind: what a ground enemy does from moment to moment. It
// patrols the streets around its post, notices the player it can see (or the one who shot
// it), runs after them along the streets, and stands to aim and shoot once in range. The
// game's enemy component feeds it what the enemy senses each frame and carries out the
// orders; hit points, shots and deaths are the game's hooks around it. The default is
// platform::StreetEnemyAi.

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {
class NavMesh;
}

namespace platform {

// Where enemies may go: street centre lines every block_size metres from -size/2 to size/2
// in both directions, plus whatever `walkable` allows (open squares, parks).
struct StreetMap {
    float size = 0.0f;
    float block_size = 0.0f;
    float street_width = 0.0f;
    // Ground that may be crossed in a straight line; null means the streets only.
    std::function<bool(float x, float z)> walkable;
    // The city's navigation mesh; without one a chase hops from street corner to corner.
    std::shared_ptr<const engine::NavMesh> ground;

    bool on_street(float x, float z) const;
    bool can_walk(float x, float z) const;
    // Every point of the segment, sampled a metre apart, can be walked.
    bool clear_line(const glm::vec3& from, const glm::vec3& to) const;
    int lines() const;  // street lines per direction
    float line_at(int index) const;
};

enum class EnemyMood : std::uint8_t {
    Idle,     // standing at a patrol stop
    Patrol,   // walking its beat
    Alerted,  // has just noticed the player and turns to face them
    Chase,    // running after the player
    Attack,   // standing, aiming and shooting
    Search,   // lost sight of the player, looks where they were last seen
};

struct EnemyAiSettings {
    float walk_speed = 1.8f;  // m/s
    float run_speed = 5.0f;
    float sight_range = 45.0f;    // metres within which a visible player is noticed
    float attack_range = 26.0f;   // shoots from this close
    float keep_away = 6.0f;       // backs off when the player comes closer than this
    float reaction_time = 0.6f;   // seconds from noticing to moving
    float aim_tolerance = 8.0f;   // degrees off the player within which it fires
    float lose_after = 1.5f;      // seconds out of sight before an attacker chases again
    float give_up_after = 10.0f;  // seconds out of sight before the chase turns to a search
    int patrol_blocks = 1;        // how far from its post the beat reaches, in blocks
    float patrol_stop = 2.0f;     // seconds an enemy may idle at a corner
};

// What the enemy knows this frame.
struct EnemySenses {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float delta_time = 0.0f;
    bool has_target = false;      // there is a player to fight
    glm::vec3 target{0.0f};       // where the player is
    bool target_visible = false;  // a clear line from the enemy's eyes to the player
    bool attacked = false;        // took a hit since the last frame
};

struct EnemyOrders {
    glm::vec3 move{0.0f};              // velocity on the ground plane, m/s
    glm::vec3 face{0.0f, 0.0f, 1.0f};  // direction to turn towards (ground plane)
    bool fire = false;
    EnemyMood mood = EnemyMood::Patrol;
};

class EnemyAi {
public:
    virtual ~EnemyAi() = default;
    virtual EnemyOrders think(const EnemySenses& senses) = 0;
    virtual EnemyMood mood() const = 0;
};

// An enemy posted at `post`, patrolling the streets of `map`. Draws its choices from the
// engine's seeded random source.
std::unique_ptr<EnemyAi> make_street_enemy_ai(const EnemyAiSettings& settings,
                                              std::shared_ptr<const StreetMap> map,
                                              const glm::vec3& post);

}  // namespace platform
