#pragma once
// The default enemy pilot: waypoints at random over its arena while cruising, a lead-pursuit
// pass on the player when rested and in range, and a climbing turn away after the pass. It
// keeps between its altitude limits and inside its arena whatever it is doing.

#include "platform/AircraftAi.hpp"

namespace platform {

class DogfightAi final : public AircraftAi {
public:
    static constexpr float kWaypointReached = 40.0f;  // metres

    explicit DogfightAi(const AircraftAiSettings& settings);

    AircraftOrders think(const AircraftSenses& senses) override;
    AircraftMood mood() const override { return mood_; }
    const glm::vec3& waypoint() const { return waypoint_; }

private:
    void enter(AircraftMood mood);
    void pick_waypoint();
    glm::vec3 keep_in_bounds(const glm::vec3& position, glm::vec3 heading) const;
    AircraftOrders cruise(const AircraftSenses& s);
    AircraftOrders attack(const AircraftSenses& s);
    AircraftOrders break_off(const AircraftSenses& s);

    AircraftAiSettings settings_;
    AircraftMood mood_ = AircraftMood::Cruise;
    float in_mood_ = 0.0f;
    float rest_ = 0.0f;  // seconds of cruising still owed before the next pass
    glm::vec3 waypoint_;
    glm::vec3 away_{0.0f, 0.0f, 1.0f};
};

}  // namespace platform
