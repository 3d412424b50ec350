#include "desktop/render/PostProcess.hpp"

#include <algorithm>
#include <glm/common.hpp>

namespace velmaro::desktop {

namespace {

// A triangle that covers the screen, made from the vertex index alone.
constexpr const char* kFullScreenVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kAberrationFragment = R"(
uniform sampler2D u_scene;
uniform float u_strength;
in vec2 v_uv;
out vec4 o_color;
void main() {
    vec2 d = v_uv - 0.5;
    vec2 shift = d * dot(d, d) * u_strength * 0.09;
    float r = texture(u_scene, v_uv - shift).r;
    float g = texture(u_scene, v_uv).g;
    float b = texture(u_scene, v_uv + shift).b;
    o_color = vec4(r, g, b, 1.0);
}
)";

}  // namespace

PostProcess::PostProcess() {
    program_ = std::make_unique<ShaderProgram>("chromatic aberration", kFullScreenVertex,
                                               kAberrationFragment);
    glGenVertexArrays(1, &empty_vao_);
}

PostProcess::~PostProcess() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteVertexArrays(1, &empty_vao_);
}

void PostProcess::resize(glm::ivec2 size) {
    if (size == size_ && framebuffer_ != 0) return;
    size_ = size;
    if (framebuffer_ == 0) {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

void PostProcess::begin(glm::ivec2 size) {
    resize(glm::max(size, glm::ivec2(1)));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_.x, size_.y);
}

void PostProcess::finish_chromatic_aberration(float strength) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glUniform1i(program_->uniform("u_scene"), 0);
    glUniform1f(program_->uniform("u_strength"), std::clamp(strength, 0.0f, 1.0f));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace velmaro::desktop
