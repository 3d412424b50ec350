/*
 * Filters an index list down to whole, in-range triangles, then wraps them in a Bullet triangle
 * tree the first time bullet_shape is asked for one.
 */
#include "engine/physics/CollisionMesh.hpp"

#include "engine/physics/BulletHeaders.hpp"

namespace engine {

// The shape points at the vertex array, so it is declared after it and destroyed first.
struct CollisionMesh::Baked {
    btTriangleIndexVertexArray triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

CollisionMesh::CollisionMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)) {
    // A trailing partial triangle is left out: 8 indices reserve room for 6.
    indices_.reserve(indices.size() - indices.size() % 3);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices_.size() || indices[i + 1] >= vertices_.size() ||
            indices[i + 2] >= vertices_.size()) {
            continue;
        }
        indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
}

CollisionMesh::~CollisionMesh() = default;

btBvhTriangleMeshShape* CollisionMesh::bullet_shape() const {
    if (baked_) return baked_->shape.get();
    if (indices_.empty()) return nullptr;
    auto baked = std::make_unique<Baked>();
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangle_count());
    // Bullet keeps these pointers rather than copying the data, so both vectors must stay
    // unchanged for as long as the baked shape lives.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(vertices_.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
    part.m_vertexStride = sizeof(glm::vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    baked->triangles.addIndexedMesh(part, PHY_INTEGER);
    baked->shape = std::make_unique<btBvhTriangleMeshShape>(&baked->triangles, true, true);
    baked_ = std::move(baked);
    return baked_->shape.get();
}

}  // namespace engine
