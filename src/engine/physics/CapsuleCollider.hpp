#pragma once
// A capsule along the object's local y axis: `height` is the full length, caps included (a
// height below twice the radius gives a sphere).

#include <glm/vec3.hpp>

#include "engine/physics/Collider.hpp"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f,
                             const glm::vec3& center = glm::vec3(0.0f));

    float radius() const { return radius_; }
    void set_radius(float radius);
    float height() const { return height_; }
    void set_height(float height);
    const glm::vec3& center() const { return center_; }
    void set_center(const glm::vec3& center);

private:
    void build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const override;

    float radius_;
    float height_;
    glm::vec3 center_;
};

}  // namespace engine
