#pragma once
// The sun's depth map: an orthographic view along the light over the area around what the
// camera looks at, snapped to whole texels so shadow edges do not crawl as the camera moves.
// A map serves a few pictures in a row while the sun and the view stand about where they were:
// a shadow two sixtieths of a second old cannot be seen, and the city's casters cost a software
// rasteriser a tenth of the frame. Its size and how long it serves follow the quality preset.

#include "desktop/render/GlApi.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace velmaro::desktop {

class ShadowMap {
public:
    static constexpr int kSize = 1024;  // texels a side unless resized
    static constexpr float kHalfExtent = 110.0f;  // metres covered each side of the focus

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Pictures a map serves after the one it was drawn for unless told otherwise, and how far
    // its focus may lie from the one wanted meanwhile (the map reaches kHalfExtent beyond it).
    static constexpr int kReusedPictures = 2;
    static constexpr float kFocusSlack = 2.0f;

    // Whether a map aimed at `drawn_focus` along `drawn_light` `pictures_since` pictures ago
    // still does for `focus` and `light`, when a map serves `reused` pictures after its own.
    static bool still_fits(glm::vec3 drawn_focus, glm::vec3 drawn_light, int pictures_since,
                           glm::vec3 focus, glm::vec3 light, int reused = kReusedPictures);
    // Texels a side and the pictures a map serves after its own; the next picture draws anew.
    void configure(int size, int reused_pictures);
    int size() const { return size_; }
    // True when the map must be drawn again for this picture; the map is then aimed anew.
    bool refresh(glm::vec3 focus, glm::vec3 light_direction);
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
    glm::vec3 focus_{0.0f}, light_{0.0f};
    int size_ = 0;
    int reused_ = kReusedPictures;
    int pictures_since_ = 1 << 20;  // the first picture draws the map
};

}  // namespace velmaro::desktop
