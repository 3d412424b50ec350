/*
 * Reserves storage for the whole array up front, then paints and uploads one layer for each new
 * name. A lookup fills only mip level 0 and marks the array dirty; the next bind builds the
 * mipmaps once, however many layers were added. Ask for names before binding, or their smaller
 * levels are not yet built when drawn. A GL context must be current throughout.
 */
#include "desktop/render/TextureArray.hpp"

#include <algorithm>

#include "desktop/render/TextureLibrary.hpp"
#include "engine/core/Log.hpp"

namespace velmaro::desktop {

TextureArray::TextureArray() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    // Adds one per halving to the 1 that levels_ starts with: a side of 256 would give 9 levels.
    for (int size = TextureLibrary::kSize; size > 1; size /= 2) ++levels_;
    for (int level = 0, size = TextureLibrary::kSize; level < levels_;
         ++level, size = std::max(1, size / 2)) {
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, size, size, kLayers, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels_ - 1);
    if (gl_has_extension("GL_EXT_texture_filter_anisotropic")) {
        glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    }
    // Must be the first name asked for: layers_ is still empty, so white takes index 0, the
    // fallback in layer().
    layer("white");
}

TextureArray::~TextureArray() { glDeleteTextures(1, &texture_); }

int TextureArray::layer(std::string_view name) {
    if (name.empty()) return 0;
    if (auto it = layers_.find(name); it != layers_.end()) return it->second;
    if (static_cast<int>(layers_.size()) >= kLayers) {
        // A refused name never enters layers_, so it lands here on every request; reported_ keeps
        // the log to one line.
        if (reported_.emplace(name).second) {
            engine::Log::write("Renderer: no room for texture '" + std::string(name) +
                               "'; drawing it plain");
        }
        return 0;
    }
    bool known = false;
    const TextureImage image = TextureLibrary::make(name, &known);
    if (!known && reported_.emplace(name).second) {
        engine::Log::write("Renderer: no texture named '" + std::string(name) +
                           "'; drawing a pattern of its own");
    }
    // Layers are never removed, so the count is also the next free index.
    const int index = static_cast<int>(layers_.size());
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, index, image.size, image.size, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, image.rgba.data());
    layers_.emplace(std::string(name), index);
    dirty_ = true;
    return index;
}

void TextureArray::bind(GLuint unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    if (dirty_) {
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        dirty_ = false;
    }
}

}  // namespace velmaro::desktop
