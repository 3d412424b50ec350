#pragma once
// A sphere around `center` in the object's local space; the largest axis of the object's scale
// scales the radius.

#include <glm/vec3.hpp>

#include "engine/physics/Collider.hpp"

namespace engine {

class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, const glm::vec3& center = glm::vec3(0.0f));

    float radius() const { return radius_; }
    void set_radius(float radius);
    const glm::vec3& center() const { return center_; }
    void set_center(const glm::vec3& center);

private:
    void build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const override;

    float radius_;
    glm::vec3 center_;
};

}  // namespace engine
