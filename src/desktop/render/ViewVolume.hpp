#pragma once
// What a camera or the sun's shadow map can see: the six planes of a view-projection
// matrix. Pieces wholly outside are left out of the frame before the GPU shades their
// vertices only to clip them away; Mesa's software rasteriser spends most of a busy
// frame on exactly that.

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace velmaro::desktop {

class ViewVolume {
public:
    // Sees everything.
    ViewVolume() = default;
    // The volume that `view_projection` maps into clip space (OpenGL's -w..w depth).
    explicit ViewVolume(const glm::mat4& view_projection);

    // False only when the sphere lies wholly outside one of the planes.
    bool touches(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_{};  // inward unit normals in xyz, offsets in w
    bool everything_ = true;
};

}  // namespace velmaro::desktop
