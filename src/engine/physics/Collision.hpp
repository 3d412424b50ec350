#pragma once

#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// What a collision-enter hook learns about the contact.
struct Collision {
    GameObject* other = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};             // from the other object towards the receiver
    glm::vec3 relative_velocity{0.0f};  // the other's velocity minus the receiver's, at impact
};

}  // namespace engine
