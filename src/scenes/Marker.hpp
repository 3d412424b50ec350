#pragma once
// A place and a heading in the game's data.

#include <glm/vec3.hpp>

namespace velmaro {

// Yaw is in degrees about the up axis: 0 faces +z, 90 faces +x.
struct Marker {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

}  // namespace velmaro
