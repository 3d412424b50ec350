#pragma once
// What the HUD's guides show: the live spots of the running level (their minimap points,
// objects tagged "MapPoint") in the colour of their markers, and the form the player drives
// (the one the minimap follows), and the enemies still standing (objects tagged "Enemy").

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "engine/core/Scene.hpp"

namespace velmaro::desktop {

class MissionTargets {
public:
    struct Point {
        glm::vec3 position{0.0f};
        glm::vec4 color{1.0f};
    };
    struct Player {
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
    };

    static constexpr const char* kEnemyTag = "Enemy";  // dropped as an enemy dies

    static MissionTargets of(const engine::Scene& scene);

    // The point nearest to `from`, or null when no spot is live.
    const Point* nearest(glm::vec3 from) const;

    std::vector<Point> points;
    std::optional<Player> player;
    std::vector<glm::vec3> enemies;

private:
    static glm::vec4 color_of(const engine::GameObject& map_point);
};

}  // namespace velmaro::desktop
