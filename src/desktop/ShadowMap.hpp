#pragma once
// The sun's depth map: an orthographic view along the light over the area around what the
// camera looks at, snapped to whole texels so shadow edges do not crawl as the camera moves.

#include <epoxy/gl.h>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace velmaro::desktop {

class ShadowMap {
public:
    static constexpr int kSize = 1024;
    static constexpr float kHalfExtent = 110.0f;  // metres covered each side of the focus

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Aims the map; `light_direction` is the way the light travels.
    void aim(glm::vec3 focus, glm::vec3 light_direction);
    // Binds the map's framebuffer, clears it and sets the viewport for the depth pass.
    void begin() const;
    void bind_texture(GLuint unit) const;
    const glm::mat4& view_projection() const { return view_projection_; }

private:
    GLuint framebuffer_ = 0;
    GLuint depth_ = 0;
    glm::mat4 view_projection_{1.0f};
};

}  // namespace velmaro::desktop
