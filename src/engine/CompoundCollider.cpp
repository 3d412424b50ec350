/*
 * Keeps a list of boxes and turns each into its own physics piece in build_shapes(); edits after
 * construction call shape_changed() once the list is updated.
 */
#include "engine/CompoundCollider.hpp"

#include "engine/PhysicsShapes.hpp"
#include "engine/ShapePiece.hpp"

namespace engine {

CompoundCollider::CompoundCollider(std::vector<ColliderBox> boxes) : boxes_(std::move(boxes)) {}

void CompoundCollider::set_boxes(std::vector<ColliderBox> boxes) {
    boxes_ = std::move(boxes);
    shape_changed();
}

void CompoundCollider::add_box(const ColliderBox& box) {
    boxes_.push_back(box);
    shape_changed();
}

void CompoundCollider::build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const {
    out.reserve(out.size() + boxes_.size());
    for (const ColliderBox& box : boxes_) {
        // Half extents: size (2, -4, 1) under scale (1, 1, 2) gives (1, 2, 1).
        ShapePiece piece;
        // A rotated box under a non-uniform scale would shear; the box keeps its own axes.
        piece.shape = make_box(glm::abs(box.size) * scale * 0.5f);
        piece.local = to_bt(box.center * scale, glm::normalize(box.rotation));
        out.push_back(std::move(piece));
    }
}

}  // namespace engine
