#pragma once
// Which facade a building wears, and what its ground floor shows: each district has its own
// palette (towers of glass and offices downtown, brick and rendered flats in the residential
// streets, warehouses at the docks) and a hash of the building's place picks from it, so a
// street varies but a building always looks the same, in the game and behind the menu.

#include <glm/vec3.hpp>
#include <span>
#include <string_view>

namespace velmaro::desktop {

class FacadeStyle {
public:
    // The facade textures a district's buildings choose from; the residential palette for
    // districts without one of their own.
    static std::span<const std::string_view> palette(std::string_view district);
    // The facade of the building of `district` whose box stands centred at `centre`.
    static std::string_view facade(std::string_view district, glm::vec3 centre);
    // The ground floor under a facade: shop fronts below flats, a glazed lobby under towers,
    // loading doors under warehouses.
    static std::string_view ground_floor(std::string_view facade);
    // The district named by a building material ("building.<district>"); "" for others.
    static std::string_view district_of_material(std::string_view material_name);
};

}  // namespace velmaro::desktop
