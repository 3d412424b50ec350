#pragma once
// Triangles for a MeshCollider. Immutable once made; its Bullet acceleration tree is built on
// first use and lives as long as the mesh, so a mesh kept across scene loads (the city's) is
// baked once. Share it through std::shared_ptr.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

class btBvhTriangleMeshShape;

namespace engine {

class CollisionMesh {
public:
    // Three indices per triangle; triangles that point outside `vertices` are dropped.
    CollisionMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangle_count() const { return indices_.size() / 3; }

private:
    friend class MeshCollider;
    struct Baked;
    // Null for a mesh without triangles.
    btBvhTriangleMeshShape* bullet_shape() const;

    std::vector<glm::vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    mutable std::unique_ptr<Baked> baked_;
};

}  // namespace engine
