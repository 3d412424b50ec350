/*
 * Chooses for each picture whether the 3D view draws into an off-screen target or straight to the
 * window, and runs the passes that carry the target to the window. set_quality settles the sample
 * count and the final program; after that a picture runs begin, then occlude once its depths are
 * down if occludes() says so, then finish. The choice made in begin is kept in off_screen_ and
 * steers the later steps, while passes_ restarts at zero there and counts up.
 */
#include "desktop/render/PostProcess.hpp"

#include <algorithm>
#include <glm/common.hpp>

#include "desktop/render/PostShaders.hpp"

namespace velmaro::desktop {

namespace {

// The glow target holds a quarter of the glow; its blur chain sums three levels.
constexpr float kBloomStrength = 4.0f * 0.3f;

}  // namespace

PostProcess::PostProcess() {
    glGenVertexArrays(1, &empty_vao_);
    set_quality(RenderQuality::medium());
}

PostProcess::~PostProcess() { glDeleteVertexArrays(1, &empty_vao_); }

// The samples are settled first because FXAA depends on them. A preset asking for 4 samples and
// FXAA gets multisampling alone where the driver offers some, and FXAA where samples_ comes back
// 0.
void PostProcess::set_quality(const RenderQuality& quality) {
    quality_ = quality;
    samples_ = SceneTarget::samples_offered(quality.msaa_samples);
    const bool fxaa = quality.fxaa && samples_ == 0;
    // FXAA is compiled in by a define, so the program is rebuilt only when that define changes or
    // none exists yet.
    if (composite_ == nullptr || fxaa != fxaa_) {
        const std::string source = std::string("#define FXAA ") + (fxaa ? "1\n" : "0\n") +
                                   post_shaders::kCompositeFragment;
        composite_ = std::make_unique<ShaderProgram>(fxaa ? "picture (FXAA)" : "picture",
                                                     post_shaders::kFullScreenVertex, source);
    }
    fxaa_ = fxaa;
}

void PostProcess::begin(glm::ivec2 size, bool aberration, glm::vec3 background) {
    passes_ = 0;
    off_screen_ = aberration || quality_.needs_scene_target();
    if (off_screen_) {
        target_.configure(glm::max(size, glm::ivec2(1)), samples_, quality_.bloom);
        target_.bind();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
    }
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Nothing glows until something drawn says so.
    if (off_screen_ && quality_.bloom) {
        // glClear has just filled each draw buffer with the background, the glow buffer included,
        // so this has to follow it.
        const GLfloat none[] = {0.0f, 0.0f, 0.0f, 0.0f};
        glClearBufferfv(GL_COLOR, 1, none);
    }
}

void PostProcess::occlude(const glm::mat4& projection, GLuint unit) {
    const GLuint depth = target_.depth_texture();
    const GLuint seen =
        occlusion_.run(depth, target_.size(), quality_.ssao_scale, projection, empty_vao_);
    passes_ += AmbientOcclusion::passes() + (target_.samples() > 0 ? 1 : 0);
    // Unit 0 is made active again afterwards, so that later texture binds do not replace the
    // occlusion.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, seen);
    glActiveTexture(GL_TEXTURE0);
    // Back to drawing the view as it was.
    target_.bind();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void PostProcess::finish(float aberration) {
    if (!off_screen_) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    if (target_.samples() > 0) {
        target_.resolve();
        ++passes_;
    }
    const glm::ivec2 size = target_.size();
    GLuint glow = 0;
    if (quality_.bloom) {
        // Without bloom `glow` stays 0, and the strength of 0 sent below makes the shader skip the
        // lookup.
        glow = bloom_.run(target_.glow(), size, quality_.bloom_scale, empty_vao_);
        passes_ += Bloom::passes();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    composite_->use();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glow);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_.color());
    glUniform1i(composite_->uniform("u_scene"), 0);
    glUniform1i(composite_->uniform("u_bloom"), 1);
    const glm::vec2 texel = 1.0f / glm::vec2(size);
    glUniform2fv(composite_->uniform("u_texel"), 1, &texel[0]);
    glUniform1f(composite_->uniform("u_bloom_strength"), glow != 0 ? kBloomStrength : 0.0f);
    glUniform1f(composite_->uniform("u_aberration"), std::clamp(aberration, 0.0f, 1.0f));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++passes_;
}

}  // namespace velmaro::desktop
