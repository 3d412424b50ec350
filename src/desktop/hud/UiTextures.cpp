/*
 * Makes a GL texture for a sprite name on first request and answers later requests from a map,
 * where an unknown name is stored as 0 so it is not generated again.
 */
#include "desktop/hud/UiTextures.hpp"

#include "desktop/render/TextureLibrary.hpp"

namespace velmaro::desktop {

// glDeleteTextures needs the GL context still current, so this object must go before the context
// does.
UiTextures::~UiTextures() {
    for (auto& [name, id] : textures_) {
        if (id != 0) glDeleteTextures(1, &id);
    }
}

GLuint UiTextures::texture(std::string_view sprite) {
    if (sprite.empty()) return 0;
    if (auto it = textures_.find(sprite); it != textures_.end()) return it->second;
    bool known = false;
    const TextureImage image = TextureLibrary::make(sprite, &known);
    GLuint id = 0;
    if (known) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // Four RGBA bytes a pixel make every row a multiple of four, whatever the size.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.size, image.size, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    textures_.emplace(std::string(sprite), id);
    return id;
}

}  // namespace velmaro::desktop
