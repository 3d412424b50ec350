/*
 * Blurs a glow texture by drawing it down through ever smaller targets, then adding each level
 * back onto the next larger one. The down passes overwrite and must all finish first, since the up
 * passes blend onto what they left.
 */
#include "desktop/render/Bloom.hpp"

#include <glm/common.hpp>

#include "desktop/render/PostShaders.hpp"

namespace velmaro::desktop {

namespace {

void pass(ShaderProgram& program, GLuint source, glm::vec2 texel) {
    program.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(program.uniform("u_source"), 0);
    glUniform2fv(program.uniform("u_texel"), 1, &texel[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace

Bloom::Bloom() {
    using namespace post_shaders;
    down_ = std::make_unique<ShaderProgram>("glow down", kFullScreenVertex, kDownsampleFragment);
    up_ = std::make_unique<ShaderProgram>("glow up", kFullScreenVertex, kUpsampleFragment);
}

GLuint Bloom::run(GLuint glow, glm::ivec2 size, float scale, GLuint empty_vao) {
    // At least one texel a side, however small the window. 1280 x 720 at 0.25 gives 320 x 180,
    // then 160 x 90 and 80 x 45.
    glm::ivec2 level_size = glm::max(glm::ivec2(glm::vec2(size) * scale), glm::ivec2(1));
    for (RenderTarget& level : levels_) {
        level.resize(level_size, GL_RGBA8);
        level_size = glm::max(level_size / 2, glm::ivec2(1));
    }
    glBindVertexArray(empty_vao);
    glDisable(GL_BLEND);
    GLuint source = glow;
    glm::vec2 texel = 1.0f / glm::vec2(size);
    for (RenderTarget& level : levels_) {
        level.bind();
        pass(*down_, source, texel);
        source = level.texture();
        texel = level.texel();
    }
    // Back up, each level adding its blur onto the larger one.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // With three levels, level 2 is added onto 1, then 1, now holding both, onto 0.
    for (int i = kLevels - 2; i >= 0; --i) {
        const RenderTarget& smaller = levels_[static_cast<std::size_t>(i) + 1];
        levels_[static_cast<std::size_t>(i)].bind();
        pass(*up_, smaller.texture(), smaller.texel());
    }
    glDisable(GL_BLEND);
    return levels_[0].texture();
}

}  // namespace velmaro::desktop
