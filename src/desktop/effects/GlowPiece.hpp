#pragma once
// One self-lit, see-through primitive of an effect the front-end adds to a picture (a tracer
// round, a muzzle flash, a spark of a conversion): drawn in the see-through pass, lighting
// nothing and casting no shadow.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "desktop/render/MeshBuilder.hpp"

namespace velmaro::desktop {

struct GlowPiece {
    Shape shape = Shape::box;
    glm::mat4 matrix{1.0f};
    glm::vec4 color{1.0f};  // alpha below 1
    glm::vec3 emission{0.0f};
};

}  // namespace velmaro::desktop
