#pragma once
// Keeps copies of a template coming: a frame counter runs every frame, and whenever fewer
// than `enemyCount` objects carry the template's tag and the counter has reached its limit,
// a copy drops in 20 m above a random point near the spawner. The counter counts frames,
// not seconds, so the rate follows the frame rate.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Template.hpp"

namespace velmaro {

class Spawner : public engine::Component {
public:
    static constexpr int kDefaultFrames = 10;  // when timeSpawnMax is 0 or less
    static constexpr float kDropHeight = 20.0f;
    static constexpr int kLeastWidth = 5;
    static constexpr int kMostWidth = 20;  // exclusive
    // The pause and level-end dialogs slow the clock and hide the enemies: counting frames
    // then would fill the street behind the dialog.
    static constexpr float kHoldBelowTimeScale = 0.5f;

    engine::Template Objectman;
    std::string ObjectmanTag = "Enemy";  // the tag the template gives its copies
    float timeSpawn = 0.0f;
    int timeSpawnMax = 0;
    float enemyCount = 0.0f;
    int radiun = 0;

    int frame_limit() const { return timeSpawnMax > 0 ? timeSpawnMax : kDefaultFrames; }

    void start() override;
    void update() override;

private:
    void spawn();
};

}  // namespace velmaro
