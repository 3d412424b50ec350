#pragma once
// Where the city's props stand: trees, lamps, benches, bins, hydrants and bus stops along the
// pavements, traffic lights on the corners of the crossings, planters round the plaza, a
// railing along the quay, awnings over shop fronts, and vents, water tanks and antennas on
// the roofs. Each is a prop's name and where it stands, whatever draws it; none stands in the
// game's physics, so none may reach into a roadway. The same city always gives the same list.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/CityLayout.hpp"
#include "scenes/Content.hpp"

namespace velmaro::desktop {

struct PropPlacement {
    std::string prop;          // the prop model's name, as "tree" or "street_lamp"
    glm::vec3 position{0.0f};  // its foot, on the pavement, the ground or a roof
    float yaw = 0.0f;          // degrees about y; the prop's front (+z) turns to (sin, 0, cos)
    float scale = 1.0f;

    glm::mat4 matrix() const;
};

class StreetProps {
public:
    static std::vector<PropPlacement> place(const City& city);
    // The ground a prop covers, in metres of its own frame (its front to +z) before its
    // scale: from min.x to max.x across, min.y to max.y from back to front.
    struct Footprint {
        glm::vec2 min{-0.5f}, max{0.5f};
    };
    static Footprint footprint(std::string_view prop);
    // The props that stand on roofs.
    static bool on_roof(std::string_view prop);

private:
    using List = std::vector<PropPlacement>;
    static void street_sides(const City& city, List& out);
    static void junctions(const City& city, List& out);
    static void open_ground(const City& city, List& out);
    static void quay(const City& city, List& out);
    static void awnings(const std::vector<Building>& buildings, List& out);
    static void roofs(const std::vector<Building>& buildings, List& out);
};

}  // namespace velmaro::desktop
