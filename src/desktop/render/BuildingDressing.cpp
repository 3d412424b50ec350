/*
 * Adds boxes round a building's own box: a ground floor, ledges, a cornice and a four-sided
 * parapet, appended to the caller's list. The facade is picked first, from the building's district
 * and place, and then settles the ground floor's texture, the spacing of the ledges and the trim
 * colour. Heights count from y = 0; the building's centre gives only x and z.
 */
#include "desktop/render/BuildingDressing.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop/render/FacadeStyle.hpp"
#include "desktop/render/PlaceHash.hpp"
#include "desktop/render/TextureLibrary.hpp"

namespace velmaro::desktop {

namespace {

StaticPiece slab(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, std::string_view texture) {
    StaticPiece p;
    p.shape = Shape::box;
    p.matrix = glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
    p.color = colour;
    p.texture = std::string(texture);
    p.tile = TextureLibrary::world_tile(texture);
    p.gloss = 0.15f;
    p.casts_shadow = false;  // the building's own box casts
    p.draw_within = CityBackdrop::kBuildingDetail;
    p.slender = true;
    return p;
}

}  // namespace

int BuildingDressing::storeys_per_ledge(std::string_view facade) {
    if (facade == "facade_glass") return 0;
    if (facade == "facade_office") return 4;
    if (facade == "facade_warehouse") return 3;
    return 2;
}

void BuildingDressing::add(const Building& b, std::vector<StaticPiece>& out) {
    const std::string_view facade = FacadeStyle::facade(b.district, b.center);
    const float top = b.size.y;
    const glm::vec3 foot{b.center.x, 0.0f, b.center.z};
    const float tint = 0.88f + 0.12f * PlaceHash::fraction(b.center.x, b.center.z, 21);
    const glm::vec4 stone{0.8f * tint, 0.78f * tint, 0.74f * tint, 1.0f};
    const bool glass = facade == "facade_glass";
    const glm::vec4 trim = glass ? glm::vec4(0.32f, 0.35f, 0.4f, 1.0f) : stone;

    // The ground floor, its top a ledge over the shop fronts.
    const float ground = std::min(kStorey, top - 1.0f);
    // A building of 2 m or less gets no ground floor; one of 3.5 m gets 2.5 m of it instead of a
    // full storey.
    if (ground > 1.0f) {
        const float out_by = 2.0f * kGroundFloorProud;
        out.push_back(slab(foot + glm::vec3(0.0f, ground / 2.0f, 0.0f),
                           {b.size.x + out_by, ground, b.size.z + out_by}, {tint, tint, tint, 1.0f},
                           FacadeStyle::ground_floor(facade)));
        out.back().slender = false;  // it hides the building's foot
        out.push_back(slab(foot + glm::vec3(0.0f, ground, 0.0f),
                           {b.size.x + 0.4f, 0.2f, b.size.z + 0.4f}, trim, "concrete"));
    }
    // Ledges between the storeys above, up to the cornice.
    if (const int every = storeys_per_ledge(facade); every > 0) {
        constexpr int kMostLedges = 6;  // far up a tower they are lost in the windows
        int ledges = 0;
        // The ground floor has its own ledge, so counting starts `every` storeys above it: with 2,
        // at 9, 15 and 21 m. Stopping 2 m short of the top keeps clear of the cornice, so a 20 m
        // building gets just 9 and 15.
        for (float y = kStorey * static_cast<float>(1 + every);
             y < top - 2.0f && ledges < kMostLedges;
             y += kStorey * static_cast<float>(every), ++ledges) {
            out.push_back(slab(foot + glm::vec3(0.0f, y, 0.0f),
                               {b.size.x + 0.3f, 0.22f, b.size.z + 0.3f}, trim, "concrete"));
        }
    }
    // The cornice round the top of the walls, and the parapet on it.
    out.push_back(slab(foot + glm::vec3(0.0f, top - 0.2f, 0.0f),
                       {b.size.x + 0.5f, 0.45f, b.size.z + 0.5f}, trim, "concrete"));
    constexpr float kThick = 0.3f;
    const float y = top + kParapet / 2.0f;
    // Half a thickness inwards sets the parapet's outer faces flush with the walls: on a 10 m
    // width hx is 4.85, and that side spans 4.7 to 5.
    const float hx = b.size.x / 2.0f - kThick / 2.0f, hz = b.size.z / 2.0f - kThick / 2.0f;
    for (float s : {-1.0f, 1.0f}) {
        out.push_back(slab(foot + glm::vec3(0.0f, y, s * hz), {b.size.x, kParapet, kThick}, trim,
                           "concrete"));
        // Shortened by one thickness at each end to fit between the two full-width sides without
        // overlapping them at the corners.
        out.push_back(slab(foot + glm::vec3(s * hx, y, 0.0f),
                           {kThick, kParapet, b.size.z - 2.0f * kThick}, trim, "concrete"));
    }
}

}  // namespace velmaro::desktop
