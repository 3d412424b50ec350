#pragma once
// The glow around lights, tracers, fire and lit windows: the scene's glow target shrunk to a
// fraction of the window, halved twice more, and each level spread back over the one above,
// so a bright point gets a soft halo several dozen pixels wide for a few small passes.

#include <array>
#include <glm/vec2.hpp>
#include <memory>

#include "desktop/render/RenderTarget.hpp"
#include "desktop/render/ShaderProgram.hpp"

namespace velmaro::desktop {

class Bloom {
public:
    static constexpr int kLevels = 3;

    Bloom();

    // Blurs `glow`, a texture `size` texels, starting at `scale` of its size; the blurred
    // texture, at that scale.
    GLuint run(GLuint glow, glm::ivec2 size, float scale, GLuint empty_vao);
    // Passes each run draws.
    static constexpr int passes() { return kLevels * 2 - 1; }

private:
    std::array<RenderTarget, kLevels> levels_;
    std::unique_ptr<ShaderProgram> down_, up_;
};

}  // namespace velmaro::desktop
