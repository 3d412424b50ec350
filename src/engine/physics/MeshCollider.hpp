#pragma once
// A triangle mesh, for static scenery such as the city. It may ride a kinematic body, but a
// dynamic body ignores it (a triangle soup has no inside to push against).

#include <memory>

#include "engine/physics/Collider.hpp"
#include "engine/physics/CollisionMesh.hpp"

namespace engine {

class MeshCollider final : public Collider {
public:
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh = nullptr);

    const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }
    void set_mesh(std::shared_ptr<const CollisionMesh> mesh);

private:
    void build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const override;
    bool is_concave() const override { return true; }

    std::shared_ptr<const CollisionMesh> mesh_;
};

}  // namespace engine
