#pragma once
// Placement of a game object relative to its parent; world values are derived on demand.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    glm::vec3 local_position{0.0f};
    glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale{1.0f};

    glm::mat4 local_matrix() const;
    glm::mat4 world_matrix() const;
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossy_scale() const;
    void set_position(const glm::vec3& world);
    void set_rotation(const glm::quat& world);
    // Euler angles in degrees (pitch x, yaw y, roll z), as scene data writes them.
    glm::vec3 euler_angles() const;
    void set_euler_angles(const glm::vec3& degrees);
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void translate(const glm::vec3& world_offset) { set_position(position() + world_offset); }
    void look_at(const glm::vec3& world_target);

private:
    const Transform* parent() const;
    GameObject& owner_;
};

}  // namespace engine
