#pragma once
// Sprites that name one of our textures (the robot selection shows the robots' body and hat
// textures) as GL textures for the 2D layer, made on first use and kept for the process.
// Other sprite names are icons or plain panels, drawn by UiPainter.

#include "desktop/render/GlApi.hpp"

#include <map>
#include <string>
#include <string_view>

namespace velmaro::desktop {

class UiTextures {
public:
    UiTextures() = default;
    ~UiTextures();
    UiTextures(const UiTextures&) = delete;
    UiTextures& operator=(const UiTextures&) = delete;

    // The texture for a sprite name, or 0 when the name is not one of our textures.
    GLuint texture(std::string_view sprite);

private:
    std::map<std::string, GLuint, std::less<>> textures_;  // 0 remembers "not ours"
};

}  // namespace velmaro::desktop
