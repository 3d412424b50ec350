/*
 * Maps a district and a place to a facade texture, and a facade to the texture of its ground
 * floor. The names are matched exactly, and unknown ones fall back to the residential palette or
 * the shop fronts.
 */
#include "desktop/render/FacadeStyle.hpp"

#include <array>

#include "desktop/render/PlaceHash.hpp"

namespace velmaro::desktop {

namespace {

using namespace std::string_view_literals;

constexpr std::uint32_t kFacadeSalt = 7;

// A repeated entry raises a facade's share: glass holds two of the four places here.
constexpr std::array kDowntown{"facade_glass"sv, "facade_office"sv, "facade_concrete"sv,
                               "facade_glass"sv};
constexpr std::array kResidential{"facade_brick"sv, "facade_residential"sv, "facade_brick"sv,
                                  "facade_concrete"sv, "facade_residential"sv};
constexpr std::array kHospital{"facade_office"sv, "facade_concrete"sv};
constexpr std::array kDocks{"facade_warehouse"sv, "facade_brick"sv, "facade_warehouse"sv};

}  // namespace

std::span<const std::string_view> FacadeStyle::palette(std::string_view district) {
    if (district == "downtown") return kDowntown;
    if (district == "hospital") return kHospital;
    if (district == "docks") return kDocks;
    return kResidential;
}

std::string_view FacadeStyle::facade(std::string_view district, glm::vec3 centre) {
    const std::span<const std::string_view> choices = palette(district);
    // The remainder is taken over the palette's length, so adding, removing or reordering entries
    // changes the facades of existing buildings. No palette may be empty.
    return choices[PlaceHash::of(centre.x, centre.z, kFacadeSalt) % choices.size()];
}

std::string_view FacadeStyle::ground_floor(std::string_view facade) {
    if (facade == "facade_glass" || facade == "facade_office") return "facade_lobby";
    if (facade == "facade_warehouse") return "facade_loading";
    return "facade_shops";
}

std::string_view FacadeStyle::district_of_material(std::string_view material_name) {
    constexpr std::string_view prefix = "building.";
    if (!material_name.starts_with(prefix)) return {};
    // The result views the caller's string and must not outlive it; "building.docks" gives
    // "docks".
    return material_name.substr(prefix.size());
}

}  // namespace velmaro::desktop
