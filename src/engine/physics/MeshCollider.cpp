#include "engine/physics/MeshCollider.hpp"

#include "engine/physics/PhysicsShapes.hpp"
#include "engine/physics/ShapePiece.hpp"

namespace engine {

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> mesh) : mesh_(std::move(mesh)) {}

void MeshCollider::set_mesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    shape_changed();
}

void MeshCollider::build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const {
    if (!mesh_) return;
    btBvhTriangleMeshShape* baked = mesh_->bullet_shape();
    if (baked == nullptr) return;
    ShapePiece piece;
    // A scaled view per collider keeps the baked tree shared and the shape's own data free.
    piece.shape = std::make_unique<btScaledBvhTriangleMeshShape>(
        baked, to_bt(glm::max(scale, glm::vec3(kMinShapeExtent))));
    piece.keep_alive = mesh_;
    out.push_back(std::move(piece));
}

}  // namespace engine
