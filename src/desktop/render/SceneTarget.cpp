/*
 * Builds the offscreen framebuffers a scene is drawn into and hands the result on as textures.
 * configure() comes first, then bind() before drawing, and resolve() before the colour textures
 * are read. Without samples, drawing lands in the textures themselves through resolved_. With
 * samples it lands in the renderbuffers of drawn_, and the textures only change when
 * depth_texture() or resolve() blits into them. These calls need a current GL context and leave
 * their framebuffer bindings behind.
 */
#include "desktop/render/SceneTarget.hpp"

#include <algorithm>

namespace velmaro::desktop {

namespace {

// Entry i has to be colour attachment i, as OpenGL ES demands of glDrawBuffers; a count of 1 takes
// just the first.
constexpr GLenum kBoth[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};

GLuint color_texture(glm::ivec2 size) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Depth textures are read texel by texel (OpenGL ES filters none).
GLuint depth_texture_of(glm::ivec2 size) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, size.x, size.y, 0, GL_DEPTH_STENCIL,
                 GL_UNSIGNED_INT_24_8, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

GLuint multisampled(glm::ivec2 size, int samples, GLenum format) {
    GLuint b = 0;
    glGenRenderbuffers(1, &b);
    glBindRenderbuffer(GL_RENDERBUFFER, b);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    return b;
}

}  // namespace

SceneTarget::~SceneTarget() { release(); }

void SceneTarget::release() {
    // Deleting the name 0 is ignored by GL, so this also works before the first configure() and
    // when there is no glow or no multisampling.
    const GLuint framebuffers[] = {resolved_, drawn_};
    glDeleteFramebuffers(2, framebuffers);
    const GLuint textures[] = {color_, glow_, depth_};
    glDeleteTextures(3, textures);
    const GLuint buffers[] = {drawn_color_, drawn_glow_, drawn_depth_};
    glDeleteRenderbuffers(3, buffers);
    // With the names back at 0 a second release deletes nothing, and the resolved_ test in
    // configure() cannot take the target for a live one.
    resolved_ = color_ = glow_ = depth_ = 0;
    drawn_ = drawn_color_ = drawn_glow_ = drawn_depth_ = 0;
}

int SceneTarget::samples_offered(int wanted) {
    // One sample counts as none. With a driver limit of 4, a wish for 8 gives 4, a wish for 2
    // gives 2 and a wish for 1 gives 0.
    if (wanted < 2) return 0;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int offered = std::min(wanted, static_cast<int>(most));
    return offered >= 2 ? offered : 0;
}

void SceneTarget::configure(glm::ivec2 size, int samples, bool glow) {
    // An unchanged request keeps the textures, their contents and the current bindings. Any other
    // call deletes the textures, so names fetched earlier from color(), glow() or depth_texture()
    // must be fetched again.
    if (size == size_ && samples == samples_ && glow == has_glow_ && resolved_ != 0) return;
    release();
    size_ = size;
    samples_ = samples;
    has_glow_ = glow;
    const GLsizei outputs = glow ? 2 : 1;
    color_ = color_texture(size);
    if (glow) glow_ = color_texture(size);
    depth_ = depth_texture_of(size);
    glGenFramebuffers(1, &resolved_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (glow) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, glow_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // The draw buffer list belongs to the bound framebuffer and starts with attachment 0 alone, so
    // each framebuffer needs its own call or the glow output is dropped.
    glDrawBuffers(outputs, kBoth);
    if (samples == 0) return;
    drawn_color_ = multisampled(size, samples, GL_RGBA8);
    if (glow) drawn_glow_ = multisampled(size, samples, GL_RGBA8);
    // The same format as depth_texture_of() uses: a depth blit fails when the two formats differ.
    drawn_depth_ = multisampled(size, samples, GL_DEPTH24_STENCIL8);
    glGenFramebuffers(1, &drawn_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawn_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawn_color_);
    if (glow) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER,
                                  drawn_glow_);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              drawn_depth_);
    glDrawBuffers(outputs, kBoth);
}

void SceneTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? drawn_ : resolved_);
    glViewport(0, 0, size_.x, size_.y);
}

GLuint SceneTarget::depth_texture() const {
    if (samples_ > 0) {
        // Resolves just the depths and leaves drawn_ bound for reading and resolved_ for drawing.
        // To go on drawing the multisampled scene, call bind() again first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    return depth_;
}

void SceneTarget::resolve() const {
    if (samples_ == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
    // A blit writes every draw buffer: one colour at a time.
    for (GLsizei i = 0; i < (has_glow_ ? 2 : 1); ++i) {
        // Pass 0 uses one entry, attachment 0. Pass 1 uses two, GL_NONE and attachment 1, where
        // GL_NONE holds the first slot so that the colour already resolved is not overwritten by
        // the glow.
        const GLenum only[] = {i == 0 ? kBoth[0] : GL_NONE, kBoth[1]};
        glReadBuffer(kBoth[i]);
        glDrawBuffers(i + 1, only);
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // Both settings are stored in the framebuffers, so they would otherwise stay on the last
    // colour blitted.
    glDrawBuffers(has_glow_ ? 2 : 1, kBoth);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

}  // namespace velmaro::desktop
