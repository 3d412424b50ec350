#pragma once
// Screen effects after the 3D view: the scene draws into an off-screen colour target and
// the chromatic-aberration pass copies it to the window with the colours split towards
// the edges. Used only while a profile asks for it; otherwise the scene draws straight
// to the window.

#include "desktop/render/GlApi.hpp"

#include <glm/vec2.hpp>
#include <memory>

#include "desktop/render/ShaderProgram.hpp"

namespace velmaro::desktop {

class PostProcess {
public:
    PostProcess();
    ~PostProcess();
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    // Binds the off-screen target, sized to the window's drawable area.
    void begin(glm::ivec2 size);
    // Draws the target to the default framebuffer, colours split by `strength` (0..1).
    void finish_chromatic_aberration(float strength);

private:
    void resize(glm::ivec2 size);

    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0, empty_vao_ = 0;
    glm::ivec2 size_{0};
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace velmaro::desktop
