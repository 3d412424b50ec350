#pragma once
// Where the 3D view draws when a screen pass follows it: a colour texture, the glow's texture
// beside it when the glow is on, and the depths as a texture for the ambient occlusion. With
// multisampling the view draws into multisampled buffers instead, resolved into the textures
// once the picture is done (and its depths early, for the occlusion).

#include "desktop/render/GlApi.hpp"

#include <glm/vec2.hpp>

namespace velmaro::desktop {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The samples the driver can give of `wanted`: 0 when it has no multisampling at all.
    static int samples_offered(int wanted);
    // Sizes the target; `samples` of 0 draws straight into the textures.
    void configure(glm::ivec2 size, int samples, bool glow);
    // Binds the framebuffer the view draws into, all its colour targets on, with its viewport.
    void bind() const;
    // The depths drawn so far as a texture (resolved first when multisampled).
    GLuint depth_texture() const;
    // The multisampled colours into the textures; nothing without multisampling.
    void resolve() const;
    GLuint color() const { return color_; }
    GLuint glow() const { return glow_; }
    int samples() const { return samples_; }
    glm::ivec2 size() const { return size_; }

private:
    void release();

    glm::ivec2 size_{0};
    int samples_ = -1;
    bool has_glow_ = false;
    GLuint resolved_ = 0, color_ = 0, glow_ = 0, depth_ = 0;
    // The multisampled framebuffer and its buffers, when there are samples.
    GLuint drawn_ = 0, drawn_color_ = 0, drawn_glow_ = 0, drawn_depth_ = 0;
};

}  // namespace velmaro::desktop
