#pragma once
// Every texture of the 3D view in one texture array, a layer per name, so a material's
// texture is a number in the instance data and never splits a draw. Layers are made from
// TextureLibrary the first time a name is asked for and kept for the process.

#include "desktop/render/GlApi.hpp"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace velmaro::desktop {

class TextureArray {
public:
    static constexpr int kLayers = 96;

    TextureArray();
    ~TextureArray();
    TextureArray(const TextureArray&) = delete;
    TextureArray& operator=(const TextureArray&) = delete;

    // The layer of a texture name; "" and names beyond the capacity get the white layer 0.
    int layer(std::string_view name);
    // Rebuilds the mipmaps after new layers, then binds the array to `unit`.
    void bind(GLuint unit);
    std::size_t size() const { return layers_.size(); }

private:
    GLuint texture_ = 0;
    int levels_ = 1;
    bool dirty_ = false;
    std::map<std::string, int, std::less<>> layers_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace velmaro::desktop
