#pragma once
// Many boxes as one collider, in the object's local space: the cheap way to give a block of
// city buildings collision. Contacts and hits report the one object that carries it.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.hpp"

namespace engine {

struct ColliderBox {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class CompoundCollider final : public Collider {
public:
    CompoundCollider() = default;
    explicit CompoundCollider(std::vector<ColliderBox> boxes);

    const std::vector<ColliderBox>& boxes() const { return boxes_; }
    void set_boxes(std::vector<ColliderBox> boxes);
    void add_box(const ColliderBox& box);

private:
    void build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const override;
    // The boxes as one compound with its tree of children, kept for the process: a city's
    // blocks are built into Bullet once, not at every scene load.
    std::shared_ptr<btCollisionShape> standalone_shape(const glm::vec3& scale) const override;

    std::vector<ColliderBox> boxes_;
};

}  // namespace engine
