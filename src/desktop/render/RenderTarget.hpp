#pragma once
// A framebuffer with one colour texture (and no depth), the size it was last given: a level of
// the glow's blur chain or the occlusion's half-size picture.

#include "desktop/render/GlApi.hpp"

#include <glm/vec2.hpp>

namespace velmaro::desktop {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Makes the texture `size` texels of `format` (GL_RGBA8, GL_R8), filtered linearly.
    void resize(glm::ivec2 size, GLenum format);
    // Binds the framebuffer with its viewport.
    void bind() const;
    GLuint texture() const { return texture_; }
    glm::ivec2 size() const { return size_; }
    glm::vec2 texel() const { return 1.0f / glm::vec2(size_); }

private:
    GLuint framebuffer_ = 0, texture_ = 0;
    glm::ivec2 size_{0};
    GLenum format_ = GL_NONE;
};

}  // namespace velmaro::desktop
