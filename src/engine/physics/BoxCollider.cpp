/*
 * Turns a size and centre into a single Bullet box piece and passes every edit on through
 * shape_changed.
 */
#include "engine/physics/BoxCollider.hpp"

#include "engine/physics/PhysicsShapes.hpp"
#include "engine/physics/ShapePiece.hpp"

namespace engine {

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center)
    : size_(size), center_(center) {}

void BoxCollider::set_size(const glm::vec3& size) {
    size_ = size;
    shape_changed();
}

void BoxCollider::set_center(const glm::vec3& center) {
    center_ = center;
    shape_changed();
}

void BoxCollider::build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const {
    ShapePiece piece;
    // Half the scaled edge length, sign dropped: a size of -2 at scale 3 gives 3.
    piece.shape = make_box(glm::abs(size_) * scale * 0.5f);
    piece.local.setOrigin(to_bt(center_ * scale));
    out.push_back(std::move(piece));
}

}  // namespace engine
