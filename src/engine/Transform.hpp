#pragma once
// Placement of a game object relative to its parent; world values are derived on demand and
// kept until the local values or the parent's world values change, so the many reads of a
// frame do not each walk and multiply the whole chain.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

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
    struct World {
        // What the world values were derived from.
        glm::vec3 local_position{0.0f};
        glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 local_scale{1.0f};
        const Transform* parent = nullptr;
        std::uint64_t parent_stamp = 0;
        // The world values, and the stamp that children compare theirs with.
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::uint64_t stamp = 0;  // 0: never derived
    };

    const Transform* parent() const;
    const World& world() const;
    bool still_valid(const Transform* parent) const;

    // Stamps come from one count, so a transform made where a destroyed one stood cannot be
    // mistaken for it by a child.
    static inline std::uint64_t next_stamp_ = 0;

    GameObject& owner_;
    mutable World world_;
};

}  // namespace engine
