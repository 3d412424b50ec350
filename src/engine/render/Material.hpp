#pragma once
// Surface look shared by every renderer that holds it: changing a shared material (a car
// colour, a robot texture) changes all of them. Copy it for a private variant.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <utility>

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string material_name, glm::vec4 main_color = glm::vec4(1.0f),
                      std::string main_texture = {})
        : name(std::move(material_name)), color(main_color), texture(std::move(main_texture)) {}

    std::string name;
    glm::vec4 color{1.0f};     // multiplies the texture; alpha below 1 blends
    std::string texture;       // main texture by name; empty is plain colour
    glm::vec3 emission{0.0f};  // light the surface gives off, added after lighting
};

}  // namespace engine
