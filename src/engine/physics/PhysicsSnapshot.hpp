#pragma once
// A plain copy of what a physics world holds, as Bullet sees it: every collision object with
// its pose, its kind and its shapes. For benchmarks that rebuild the same world in bare
// Bullet and for looking at a world outside the game.

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct PhysicsSnapshot {
    struct Shape {
        enum class Type : std::uint8_t { Box, Sphere, Capsule, Mesh };
        Type type = Type::Box;
        // Relative to the object's pose.
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 size{0.0f};  // box: half extents; sphere: x radius; capsule: x radius, y half height
        float margin = 0.04f;
        std::vector<glm::vec3> triangles;  // mesh: three corners a triangle, already scaled
    };
    struct Object {
        enum class Kind : std::uint8_t { Static, Kinematic, Dynamic };
        Kind kind = Kind::Static;
        bool trigger = false;
        bool compound = false;  // its shapes sit in one compound shape
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float mass = 0.0f;
        glm::vec3 inertia{0.0f};
        glm::vec3 linear_factor{1.0f};
        glm::vec3 angular_factor{1.0f};
        float linear_damping = 0.0f;
        float angular_damping = 0.0f;
        glm::vec3 gravity{0.0f};
        glm::vec3 velocity{0.0f};
        float friction = 0.5f;
        float restitution = 0.0f;
        bool sleeping = false;
        std::vector<Shape> shapes;
    };
    glm::vec3 gravity{0.0f};
    std::vector<Object> objects;
};

}  // namespace engine
