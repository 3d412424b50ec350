#pragma once
// The screen passes after the 3D view. When the quality preset smooths edges, lets lights
// glow or shades the ambient light by occlusion, or a camera's profile splits the colours,
// the view draws into an off-screen target (SceneTarget); the final pass takes it to the
// window with FXAA, the blurred glow added and the chromatic aberration. Otherwise the view
// draws straight to the window and no pass follows.

#include "desktop/render/GlApi.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>

#include "desktop/render/AmbientOcclusion.hpp"
#include "desktop/render/Bloom.hpp"
#include "desktop/render/RenderQuality.hpp"
#include "desktop/render/SceneTarget.hpp"
#include "desktop/render/ShaderProgram.hpp"

namespace velmaro::desktop {

class PostProcess {
public:
    PostProcess();
    ~PostProcess();
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    void set_quality(const RenderQuality& quality);
    // Binds where the view draws a picture of `size` and clears it to `background`: the
    // off-screen target when the quality or a colour split (`aberration`) needs one, else the
    // window.
    void begin(glm::ivec2 size, bool aberration, glm::vec3 background);
    // Whether this picture's ambient light takes the occlusion, from the depths drawn first.
    bool occludes() const { return off_screen_ && quality_.ssao; }
    // After the depths: the occlusion worked out from them for a view through `projection`,
    // bound on texture `unit`; the view's target bound again.
    void occlude(const glm::mat4& projection, GLuint unit);
    // The picture to the window, colours split by `aberration` (0..1; 0 is none).
    void finish(float aberration);
    // Screen passes the last picture took (resolving the samples counts as one), and the
    // samples of its pixels (0: not multisampled).
    int passes() const { return passes_; }
    int samples() const { return off_screen_ ? target_.samples() : 0; }
    bool smoothed() const { return off_screen_ && fxaa_; }

private:
    RenderQuality quality_;
    bool fxaa_ = false;  // the quality's FXAA, when no multisampling smooths the edges
    int samples_ = 0;    // what the driver gives of the quality's samples
    bool off_screen_ = false;
    int passes_ = 0;
    SceneTarget target_;
    Bloom bloom_;
    AmbientOcclusion occlusion_;
    GLuint empty_vao_ = 0;
    std::unique_ptr<ShaderProgram> composite_;
};

}  // namespace velmaro::desktop
