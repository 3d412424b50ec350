#pragma once
// The default enemy mind. Street corners are its waypoints: on patrol it walks from corner
// to corner within a block or two of its post, now and then standing a moment; chasing, it
// hops corner by corner towards the player and cuts straight across whenever the ground
// between is open; in range it plants its feet, sidesteps now and then and fires when its
// aim is on the player.

#include <memory>

#include "platform/EnemyAi.hpp"

namespace platform {

class StreetEnemyAi final : public EnemyAi {
public:
    static constexpr float kArrive = 1.2f;       // metres from a waypoint that count as there
    static constexpr float kReplan = 0.5f;       // seconds between route choices in a chase
    static constexpr float kLookAround = 3.0f;   // seconds a searcher stands where it lost them
    static constexpr float kChaseAgain = 1.25f;  // of attack_range: beyond it the attacker runs

    StreetEnemyAi(const EnemyAiSettings& settings, std::shared_ptr<const StreetMap> map,
                  const glm::vec3& post);

    EnemyOrders think(const EnemySenses& senses) override;
    EnemyMood mood() const override { return mood_; }

    // Where it is heading now (tests and the debug view).
    const glm::vec3& waypoint() const { return waypoint_; }
    const glm::vec3& last_seen() const { return last_seen_; }
    // The next point on the way from `from` to `goal`: the goal itself across open ground,
    // else the street corner that brings it closer.
    glm::vec3 route_toward(const glm::vec3& from, const glm::vec3& goal) const;

private:
    struct Corner {
        int i = 0;
        int j = 0;
        friend bool operator==(Corner, Corner) = default;
    };

    void enter(EnemyMood mood);
    bool notices(const EnemySenses& s) const;
    EnemyOrders patrol(const EnemySenses& s);
    EnemyOrders alerted(const EnemySenses& s);
    EnemyOrders chase(const EnemySenses& s);
    EnemyOrders attack(const EnemySenses& s);
    EnemyOrders search(const EnemySenses& s);

    EnemyOrders walk(const EnemySenses& s, const glm::vec3& to, float speed) const;
    EnemyOrders stand(const glm::vec3& face) const;
    void next_beat_corner();

    Corner corner_of(const glm::vec3& p) const;
    glm::vec3 at(Corner c, float y) const;
    bool on_grid(Corner c) const;

    EnemyAiSettings settings_;
    std::shared_ptr<const StreetMap> map_;
    glm::vec3 post_;
    Corner post_corner_;
    Corner corner_;       // the beat's current corner
    Corner last_corner_;  // where the beat came from
    EnemyMood mood_ = EnemyMood::Patrol;
    float in_mood_ = 0.0f;   // seconds since the mood began
    float unseen_ = 0.0f;    // seconds since the player was last seen
    float idle_for_ = 0.0f;  // length of the current stop
    float replan_ = 0.0f;
    float strafe_ = 0.0f;  // sidestep direction, -1, 0 or 1
    float strafe_for_ = 0.0f;
    glm::vec3 waypoint_;
    glm::vec3 last_seen_{0.0f};
    float looked_ = 0.0f;  // seconds spent looking round where the player was lost
};

}  // namespace platform
