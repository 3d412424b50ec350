/*
 * Uploads each shape's mesh once into static GL buffers, then draws runs of instances from buffers
 * owned by the caller. The constructor records the mesh attributes and the index buffer in one
 * vertex array per shape, but only enables the instance attributes; draw() must point those at the
 * named buffer before each call. Construction, drawing and destruction all need the GL context
 * current.
 */
#include "desktop/render/MeshCache.hpp"

#include <algorithm>
#include <cstdint>
#include <glm/geometric.hpp>

namespace velmaro::desktop {

namespace {
constexpr GLuint kInstanceLocation = 3;  // 3..6 the matrix columns, then 7, 8, 9

// With a buffer bound, GL reads the pointer argument as a byte offset into it, so this value is
// never dereferenced.
const void* at(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}
}  // namespace

MeshCache::MeshCache() {
    for (Shape shape : kAllShapes) {
        const MeshData data = MeshBuilder::build(shape);
        Gpu& g = meshes_[static_cast<std::size_t>(shape)];
        float& radius = radii_[static_cast<std::size_t>(shape)];
        // The farthest vertex sets the radius: a box corner at (0.5, 0.5, 0.5) gives about 0.866.
        for (const Vertex& v : data.vertices) radius = std::max(radius, glm::length(v.position));
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              at(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              at(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, uv)));
        glGenBuffers(1, &g.indices);
        // The vertex array remembers this binding, so it must be bound first; draw() then needs no
        // index buffer of its own.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        g.index_count = static_cast<GLsizei>(data.indices.size());
        // Seven vec4 slots, four matrix columns and three more, each advancing once per instance
        // instead of once per vertex.
        for (GLuint i = 0; i < 7; ++i) {
            glEnableVertexAttribArray(kInstanceLocation + i);
            glVertexAttribDivisor(kInstanceLocation + i, 1);
        }
    }
    glBindVertexArray(0);
}

MeshCache::~MeshCache() {
    for (Gpu& g : meshes_) {
        glDeleteBuffers(1, &g.vertices);
        glDeleteBuffers(1, &g.indices);
        glDeleteVertexArrays(1, &g.vao);
    }
}

void MeshCache::draw(Shape shape, GLuint buffer, std::size_t first, std::size_t count) const {
    if (count == 0) return;
    const Gpu& g = meshes_[static_cast<std::size_t>(shape)];
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Shifting the attribute offsets selects the first instance. With 112-byte instances, `first`
    // 10 gives base 1120, and matrix column 2 starts at 1152.
    const std::size_t base = first * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(kInstanceLocation + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              at(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(kInstanceLocation + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(base + offsetof(Instance, color)));
    glVertexAttribPointer(kInstanceLocation + 5, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(base + offsetof(Instance, emission_layer)));
    glVertexAttribPointer(kInstanceLocation + 6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(base + offsetof(Instance, params)));
    glDrawElementsInstanced(GL_TRIANGLES, g.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++draw_calls_;
}

}  // namespace velmaro::desktop
