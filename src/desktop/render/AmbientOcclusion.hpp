#pragma once
// How much sky each pixel of the view sees, worked out from the depths the view has drawn:
// corners, the ground under a car, the gap between two buildings darken. Computed at a
// fraction of the window's size and blurred over its fixed sampling pattern; the lit pass
// then darkens its ambient light by it (the sun's light keeps its own shadow).

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>

#include "desktop/render/RenderTarget.hpp"
#include "desktop/render/ShaderProgram.hpp"

namespace velmaro::desktop {

class AmbientOcclusion {
public:
    AmbientOcclusion();

    // The seen share (1: all the sky) from `depth`, a depth texture `size` texels drawn with
    // the perspective `projection`, at `scale` of the size.
    GLuint run(GLuint depth, glm::ivec2 size, float scale, const glm::mat4& projection,
               GLuint empty_vao);
    static constexpr int passes() { return 2; }

private:
    RenderTarget raw_, blurred_;
    std::unique_ptr<ShaderProgram> occlusion_, blur_;
};

}  // namespace velmaro::desktop
