/*
 * Turns a radius, full height and centre into one upright Bullet capsule piece, passing each edit
 * on through shape_changed.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsShapes.hpp"
#include "engine/physics/ShapePiece.hpp"

namespace engine {

CapsuleCollider::CapsuleCollider(float radius, float height, const glm::vec3& center)
    : radius_(radius), height_(height), center_(center) {}

void CapsuleCollider::set_radius(float radius) {
    radius_ = radius;
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
    height_ = height;
    shape_changed();
}

void CapsuleCollider::set_center(const glm::vec3& center) {
    center_ = center;
    shape_changed();
}

void CapsuleCollider::build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const {
    // The cross-section must stay round, so the larger of the x and z scales wins. Radius 0.5 and
    // height 2 at scale (1, 2, 3) give r 1.5, h 4 and a straight part of 1.
    float r = std::max(std::abs(radius_) * std::max(scale.x, scale.z), kMinShapeExtent);
    float h = std::abs(height_) * scale.y;
    // Bullet's capsule height is the straight part between the two caps.
    float straight = std::max(h - 2.0f * r, 0.0f);
    ShapePiece piece;
    piece.shape = std::make_unique<btCapsuleShape>(r, straight);
    piece.local.setOrigin(to_bt(center_ * scale));
    out.push_back(std::move(piece));
}

}  // namespace engine
