#include "desktop/render/ViewVolume.hpp"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace velmaro::desktop {

ViewVolume::ViewVolume(const glm::mat4& view_projection) : everything_(false) {
    // Each plane is a row of the matrix added to or taken from the last row (Gribb and
    // Hartmann); glm stores columns, so the rows come from the transpose.
    const glm::mat4 rows = glm::transpose(view_projection);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(2 * axis)] = rows[3] + rows[axis];
        planes_[static_cast<std::size_t>(2 * axis + 1)] = rows[3] - rows[axis];
    }
    // Normalised, so that a sphere's radius compares with the distance to each plane.
    for (glm::vec4& p : planes_) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
}

bool ViewVolume::touches(const glm::vec3& centre, float radius) const {
    if (everything_) return true;
    for (const glm::vec4& p : planes_) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
}

}  // namespace velmaro::desktop
