#pragma once
// The shapes on the GPU, uploaded once for the process: one vertex array per shape, with
// the per-instance attributes (placement, colour, emission and texture layer, tiling and
// gloss) fed from whichever instance buffer a draw names, so any number of objects of one
// shape draw in a single call.

#include "desktop/render/GlApi.hpp"

#include <array>
#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "desktop/render/MeshBuilder.hpp"

namespace velmaro::desktop {

struct Instance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emission_layer{0.0f};  // emission rgb, texture layer
    // World tiling in metres (0: mesh UVs), gloss, blink group, layer for upward faces of
    // world-tiled pieces (-1: the same layer).
    glm::vec4 params{0.0f, 0.0f, 0.0f, -1.0f};
};

class MeshCache {
public:
    MeshCache();
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Draws `count` instances of a shape starting at instance `first` of `buffer`.
    void draw(Shape shape, GLuint buffer, std::size_t first, std::size_t count) const;
    std::size_t draw_calls() const { return draw_calls_; }
    // The radius about the shape's own origin that holds all of it.
    float radius(Shape shape) const { return radii_[static_cast<std::size_t>(shape)]; }
    void reset_counters() { draw_calls_ = 0; }

private:
    struct Gpu {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei index_count = 0;
    };
    std::array<Gpu, kShapeCount> meshes_{};
    std::array<float, kShapeCount> radii_{};
    mutable std::size_t draw_calls_ = 0;
};

}  // namespace velmaro::desktop
