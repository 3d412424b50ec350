#pragma once
// Placement of a game object relative to its parent. Local values change only through the
// setters, which mark this transform and everything below it as changed; world values are
// derived on the first read after a change and kept, so a read costs nothing when nothing
// moved. Each change also advances a version that the physics compares to skip what did
// not move.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    const glm::vec3& local_position() const { return local_position_; }
    const glm::quat& local_rotation() const { return local_rotation_; }
    const glm::vec3& local_scale() const { return local_scale_; }
    void set_local_position(const glm::vec3& position);
    void set_local_rotation(const glm::quat& rotation);
    void set_local_scale(const glm::vec3& scale);

    glm::mat4 local_matrix() const;
    const glm::mat4& world_matrix() const { return world().matrix; }
    glm::vec3 position() const { return glm::vec3(world().matrix[3]); }
    const glm::quat& rotation() const { return world().rotation; }
    const glm::vec3& lossy_scale() const { return world().scale; }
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

    // Advances whenever the world values may have changed (a local change here or above, a
    // new parent).
    std::uint64_t version() const { return version_; }
    // The object's parent changed: the world values follow the new one.
    void parent_changed() { mark_changed(); }

private:
    struct World {
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        // The inverse of `matrix`, worked out when a child is first placed in world values.
        glm::mat4 inverse{1.0f};
        bool has_inverse = false;
    };

    const World& world() const {
        if (stale_) derive();
        return world_;
    }
    void derive() const;
    // World to this transform's space: children placed in world values all need it.
    const glm::mat4& inverse_world_matrix() const;
    // Pushes the change mark down the subtree. A marked transform's subtree is all marked
    // already, so the walk stops there.
    void mark_changed();

    // One count for every transform, so a version is never reused by another change.
    static inline std::uint64_t next_version_ = 0;

    GameObject& owner_;
    glm::vec3 local_position_{0.0f};
    glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};
    mutable World world_;
    mutable bool stale_ = true;  // world_ lags the local values or a parent's
    std::uint64_t version_ = 0;
};

}  // namespace engine
