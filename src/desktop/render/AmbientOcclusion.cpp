/*
 * Draws two full-screen triangles a call: the first turns the depth texture into raw occlusion in
 * raw_, the second blurs that into blurred_, whose texture is returned. The next run draws over
 * that texture. Blending, depth test and culling stay off afterwards, so the caller turns on what
 * it needs.
 */
#include "desktop/render/AmbientOcclusion.hpp"

#include <glm/common.hpp>

#include "desktop/render/PostShaders.hpp"

namespace velmaro::desktop {

AmbientOcclusion::AmbientOcclusion() {
    using namespace post_shaders;
    occlusion_ =
        std::make_unique<ShaderProgram>("ambient occlusion", kFullScreenVertex, kOcclusionFragment);
    blur_ = std::make_unique<ShaderProgram>("ambient occlusion blur", kFullScreenVertex,
                                            kOcclusionBlurFragment);
}

GLuint AmbientOcclusion::run(GLuint depth, glm::ivec2 size, float scale,
                             const glm::mat4& projection, GLuint empty_vao) {
    // A tiny view would truncate to 0 texels: 1 by 0.5 gives 0, raised to 1.
    const glm::ivec2 small = glm::max(glm::ivec2(glm::vec2(size) * scale), glm::ivec2(1));
    raw_.resize(small, GL_R8);
    blurred_.resize(small, GL_R8);
    glBindVertexArray(empty_vao);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    raw_.bind();
    occlusion_->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, depth);
    glUniform1i(occlusion_->uniform("u_depth"), 0);
    // The entries of a perspective matrix that relate stored depth to view distance.
    const glm::vec2 z(projection[2][2], projection[3][2]);
    const glm::vec2 focal(projection[0][0], projection[1][1]);
    glUniform2fv(occlusion_->uniform("u_projection"), 1, &z[0]);
    glUniform2fv(occlusion_->uniform("u_focal"), 1, &focal[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    blurred_.bind();
    blur_->use();
    // Unit 0 is still active from the first pass.
    glBindTexture(GL_TEXTURE_2D, raw_.texture());
    glUniform1i(blur_->uniform("u_source"), 0);
    const glm::vec2 texel = raw_.texel();
    glUniform2fv(blur_->uniform("u_texel"), 1, &texel[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return blurred_.texture();
}

}  // namespace velmaro::desktop
