#pragma once
// Where the city's buildings stand and how tall they are, worked out from the city plan.
// The same plan always gives the same city, so the physics and the picture agree and a
// player finds the same streets every time.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "scenes/Content.hpp"

namespace velmaro {

struct Building {
    glm::vec3 center{0.0f};  // middle of the box, so y is half the height
    glm::vec3 size{0.0f};
    std::string district;
    std::string landmark;  // empty for an ordinary building
};

class CityLayout {
public:
    static std::vector<Building> buildings(const City& city);

private:
    static float height_of(const District& district, int column, int row);
};

}  // namespace velmaro
