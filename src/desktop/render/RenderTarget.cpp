/*
 * Keeps a framebuffer and its one colour texture at the size and format last asked for, creating
 * them on the first resize, which has to come before bind.
 */
#include "desktop/render/RenderTarget.hpp"

#include <glm/common.hpp>

namespace velmaro::desktop {

// Names still 0 are ignored by GL, so a target that was never resized needs no check.
RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

void RenderTarget::resize(glm::ivec2 size, GLenum format) {
    size = glm::max(size, glm::ivec2(1));
    // Callers may ask again for each picture: storage is made anew only when size or format
    // changes.
    if (size == size_ && format == format_ && framebuffer_ != 0) return;
    size_ = size;
    format_ = format;
    if (framebuffer_ == 0) {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &texture_);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The upload format has to suit the internal one even though no pixels are passed.
    const bool red = format == GL_R8;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), size.x, size.y, 0,
                 red ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_.x, size_.y);
}

}  // namespace velmaro::desktop
