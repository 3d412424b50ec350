/*
 * Turns a radius and centre into one Bullet sphere; each setter stores its value before calling
 * shape_changed().
 */
#include "engine/physics/SphereCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsShapes.hpp"
#include "engine/physics/ShapePiece.hpp"

namespace engine {

SphereCollider::SphereCollider(float radius, const glm::vec3& center)
    : radius_(radius), center_(center) {}

void SphereCollider::set_radius(float radius) {
    radius_ = radius;
    shape_changed();
}

void SphereCollider::set_center(const glm::vec3& center) {
    center_ = center;
    shape_changed();
}

void SphereCollider::build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const {
    // A radius of -0.5 at scale (1, 3, 2) gives 1.5, and a zero radius is raised to
    // kMinShapeExtent.
    float r = std::max(std::abs(radius_) * std::max({scale.x, scale.y, scale.z}), kMinShapeExtent);
    ShapePiece piece;
    piece.shape = std::make_unique<btSphereShape>(r);
    piece.local.setOrigin(to_bt(center_ * scale));
    out.push_back(std::move(piece));
}

}  // namespace engine
