#pragma once
// Our procedural textures, made on the CPU by name: the four robots' body and hat patterns
// (robot_<name>_body / robot_<name>_hat as content/robots.json names them), vehicle and
// clothing surfaces, and the city's facades, roads and grounds. Textures multiply the
// material colour, so most are light with darker detail. An unknown name still gets a
// pattern of its own, seeded by the name, so different names never look the same.

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmaro::desktop {

struct TextureImage {
    int size = 0;                    // square, size x size texels
    std::vector<std::uint8_t> rgba;  // rows from the top

    glm::vec4 texel(int x, int y) const;
    // Mean colour, 0..1 per channel.
    glm::vec4 average() const;
};

class TextureLibrary {
public:
    static constexpr int kSize = 256;

    // Deterministic: the same name always makes the same texels.
    static TextureImage make(std::string_view name, bool* known = nullptr);
    static std::vector<std::string> names();
    // Metres a surface texture spans when laid in world space on big primitives (facades,
    // ground, roads); 0 for textures that follow the mesh's own coordinates.
    static float world_tile(std::string_view name);
};

}  // namespace velmaro::desktop
