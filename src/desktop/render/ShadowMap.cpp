/*
 * Keeps a depth texture drawn from the light's side and decides when it has to be drawn again. For
 * each picture refresh() comes first; when it returns true, begin() and the casters' depth pass
 * follow. The scene then samples the map through bind_texture() and view_projection(), which stay
 * those of the last aim while a map is reused. Construction already makes GL calls, so a context
 * must be current.
 */
#include "desktop/render/ShadowMap.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace velmaro::desktop {

ShadowMap::ShadowMap() { configure(kSize, kReusedPictures); }

void ShadowMap::configure(int size, int reused_pictures) {
    reused_ = reused_pictures;
    // Set ahead of the size check, so that a call with the same size also makes the next refresh()
    // draw.
    pictures_since_ = 1 << 20;
    if (size == size_) return;
    size_ = size;
    if (depth_ == 0) glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of the depth comparison instead of the depth, which calls for a
    // shadow sampler in the shader; linear filtering then blends neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colours are both turned off; desktop
    // GL 3.3 could otherwise call the framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &depth_);
}

bool ShadowMap::still_fits(glm::vec3 drawn_focus, glm::vec3 drawn_light, int pictures_since,
                           glm::vec3 focus, glm::vec3 light, int reused) {
    // About a tenth of a degree of the sun's travel.
    constexpr float kSameSun = 0.999998f;
    const float lengths = glm::length(drawn_light) * glm::length(light);
    // With reused at 2 the count runs 0, 1, 2 and every third picture draws; 0 draws every time. A
    // light of zero length never fits.
    return pictures_since < reused && lengths > 0.0f &&
           glm::dot(drawn_light, light) >= kSameSun * lengths &&
           glm::distance(drawn_focus, focus) <= kFocusSlack;
}

bool ShadowMap::refresh(glm::vec3 focus, glm::vec3 light_direction) {
    // Compared with the values of the last aim, not of the last picture, so slow drift adds up
    // until it passes a limit.
    if (still_fits(focus_, light_, pictures_since_, focus, light_direction, reused_)) {
        ++pictures_since_;
        return false;
    }
    aim(focus, light_direction);
    return true;
}

void ShadowMap::aim(glm::vec3 focus, glm::vec3 light_direction) {
    // Kept as passed in, before the direction is adjusted, because still_fits() compares them with
    // the caller's raw values.
    focus_ = focus;
    light_ = light_direction;
    pictures_since_ = 0;
    glm::vec3 dir =
        glm::length(light_direction) > 0.0f ? glm::normalize(light_direction) : glm::vec3(0, -1, 0);
    if (dir.y > -0.05f)
        dir = glm::normalize(glm::vec3(dir.x, -0.05f, dir.z));  // keep the sun above the horizon
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light takes
    // z instead.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    constexpr float kDistance = 500.0f;
    glm::mat4 view = glm::lookAt(focus - dir * kDistance, focus, up);
    // Snap the focus to the texel grid in light space.
    const float texel = 2.0f * kHalfExtent / static_cast<float>(size_);
    glm::vec4 origin = view * glm::vec4(focus, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
    const glm::mat4 projection =
        glm::ortho(-kHalfExtent, kHalfExtent, -kHalfExtent, kHalfExtent, 1.0f, kDistance + 400.0f);
    view_projection_ = projection * view;
}

void ShadowMap::begin() const {
    // The map's framebuffer and viewport stay set, so the caller binds its own target again after
    // the depth pass. The clear only works with depth writes on.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::bind_texture(GLuint unit) const {
    // The unit counts from 0 and stays the active one afterwards.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, depth_);
}

}  // namespace velmaro::desktop
