#pragma once
// One hook call owed after a physics step, addressed by weak handles so that it survives
// whatever the hooks before it do to the scene.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Ref.hpp"

namespace engine {

class GameObject;

struct ContactEvent {
    enum class Type : std::uint8_t { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };

    Type type = Type::TriggerEnter;
    Ref<GameObject> receiver;
    Ref<GameObject> other;
    // Collision enters only; as in Collision.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relative_velocity{0.0f};
};

}  // namespace engine
