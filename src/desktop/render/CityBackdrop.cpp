#include "desktop/render/CityBackdrop.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop/render/BuildingDressing.hpp"
#include "desktop/render/PlaceHash.hpp"
#include "desktop/render/PropStandIns.hpp"
#include "desktop/render/StreetProps.hpp"
#include "desktop/render/TextureLibrary.hpp"
#include "scenes/CityLayout.hpp"

namespace velmaro::desktop {

namespace {

StaticPiece plane(float min_x, float max_x, float min_z, float max_z, float y, const char* texture,
                  float tile, float gloss) {
    StaticPiece p;
    p.shape = Shape::plane;
    p.matrix = glm::scale(
        glm::translate(glm::mat4(1.0f), {(min_x + max_x) / 2.0f, y, (min_z + max_z) / 2.0f}),
        {max_x - min_x, 1.0f, max_z - min_z});
    p.texture = texture;
    p.tile = tile;
    p.gloss = gloss;
    p.casts_shadow = false;
    return p;
}

}  // namespace

CityBackdrop::CityBackdrop(const City& city) {
    const float half = city.ground_half_extent();
    const float far = kReach;
    // Nothing lies under the city's own ground, so no pixel there is shaded twice; the
    // countryside sits a little lower so that the city's edge never flickers against it.
    pieces_.push_back(plane(-far, far, -far, -half, -0.05f, "grass", 24.0f, 0.0f));
    pieces_.push_back(plane(-far, -half, -half, half, -0.05f, "grass", 24.0f, 0.0f));
    pieces_.push_back(plane(half, far, -half, half, -0.05f, "grass", 24.0f, 0.0f));
    pieces_.push_back(plane(-far, far, half, far, kSeaLevel, "water", 40.0f, 0.9f));
    StaticPiece quay;
    quay.shape = Shape::box;
    quay.matrix =
        glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, (kSeaLevel - 0.02f) / 2.0f, half + 0.4f}),
                   {2.0f * half + 1.0f, -kSeaLevel - 0.02f, 0.8f});
    quay.color = {0.75f, 0.74f, 0.7f, 1.0f};
    quay.texture = "concrete";
    quay.tile = 8.0f;
    pieces_.push_back(quay);
    pavements(city);
    crossings(city);
    manholes(city);
    for (const Building& b : CityLayout::buildings(city)) BuildingDressing::add(b, pieces_);
    props_ = StreetProps::place(city);
    for (const District& d : city.districts) {
        if (d.open && d.id == "harbour") parked_cars(city, d.area);
    }
}

float CityBackdrop::reach_of(std::string_view prop) {
    return StreetProps::on_roof(prop) ? kFarDetail : kStreetDetail;
}

std::vector<StaticPiece> CityBackdrop::stand_in(const PropPlacement& prop) {
    std::vector<StaticPiece> pieces;
    PropStandIns::add(prop, pieces);
    for (StaticPiece& p : pieces) p.draw_within = reach_of(prop.prop);
    return pieces;
}

void CityBackdrop::box(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, const char* texture,
                       float yaw, bool shadow) {
    StaticPiece p;
    p.shape = Shape::box;
    p.matrix = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), centre), glm::radians(yaw),
                                      {0.0f, 1.0f, 0.0f}),
                          size);
    p.color = colour;
    p.texture = texture;
    const float tile = TextureLibrary::world_tile(texture);
    p.tile = *texture == '\0' ? 0.0f : tile > 0.0f ? tile : 4.0f;
    p.casts_shadow = shadow;
    pieces_.push_back(std::move(p));
}

// A flat piece laid on the streets: world-tiled textures line up with the street's own.
void CityBackdrop::decal(glm::vec3 centre, glm::vec2 size, const char* texture, float tile,
                         float yaw) {
    StaticPiece p;
    p.shape = Shape::plane;
    p.matrix = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), centre), glm::radians(yaw), {0.0f, 1.0f, 0.0f}),
        {size.x, 1.0f, size.y});
    p.color = road_colour();
    p.texture = texture;
    p.tile = tile;
    p.gloss = 0.2f;
    p.casts_shadow = false;
    pieces_.push_back(std::move(p));
}

// Each street has a pavement on either side between two crossings, edged with kerb stones
// towards the roadway; the crossings' corners are paved too.
void CityBackdrop::pavements(const City& city) {
    const float half_street = city.street_width / 2.0f;
    const float kerb_line = half_street - kPavement + kKerbStone / 2.0f;  // from the centre line
    const int lines = static_cast<int>(city.size / city.block_size) + 1;
    const float length = city.block_size - city.street_width;
    const glm::vec4 paving{0.68f, 0.67f, 0.64f, 1.0f};
    const glm::vec4 stone{0.72f, 0.72f, 0.7f, 1.0f};
    const float stone_height = kKerb + 0.03f;
    auto at = [&city](int i) {
        return -city.size / 2.0f + static_cast<float>(i) * city.block_size;
    };
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j + 1 < lines; ++j) {
            const float middle = at(j) + city.block_size / 2.0f;
            for (bool along_x : {true, false}) {
                // (along, across) to world x and z.
                auto world = [along_x](float along, float across, float y) {
                    return along_x ? glm::vec3(along, y, across) : glm::vec3(across, y, along);
                };
                // The streets along x take the crossings' corners into their pavements; the
                // kerbs of both run on round them.
                const float paved = along_x ? length + 2.0f * kPavement : length;
                for (float side : {-1.0f, 1.0f}) {
                    const float across = at(i) + side * (half_street - kPavement / 2.0f);
                    box(world(middle, across, kKerb / 2.0f), world(paved, kPavement, kKerb), paving,
                        "paving");
                    // The pavement's own edge is the kerb from afar; the stones show near by.
                    box(world(middle, at(i) + side * kerb_line, stone_height / 2.0f),
                        world(length + 2.0f * kPavement, kKerbStone, stone_height), stone, "kerb");
                    pieces_.back().draw_within = kNearDetail;
                    pieces_.back().slender = true;
                }
            }
        }
    }
}

// Every crossing gets plain asphalt over the two streets' markings, and a zebra crossing on
// each street leaving it, just past the corners.
void CityBackdrop::crossings(const City& city) {
    const float w = city.street_width;
    const int lines = static_cast<int>(city.size / city.block_size) + 1;
    constexpr float kZebra = 3.0f;  // metres along the street
    const float out = w / 2.0f + 0.5f + kZebra / 2.0f;
    for (int i = 0; i < lines; ++i) {
        for (int k = 0; k < lines; ++k) {
            const float x = -city.size / 2.0f + static_cast<float>(i) * city.block_size;
            const float z = -city.size / 2.0f + static_cast<float>(k) * city.block_size;
            decal({x, kDecal, z}, {w, w}, "asphalt", w);
            for (int d : {-1, 1}) {
                if (i + d >= 0 && i + d < lines) {
                    decal({x + static_cast<float>(d) * out, kDecal, z}, {kZebra, w}, "crossing_x",
                          w);
                }
                if (k + d >= 0 && k + d < lines) {
                    decal({x, kDecal, z + static_cast<float>(d) * out}, {w, kZebra}, "crossing_z",
                          w);
                }
            }
        }
    }
}

// A manhole cover in one lane of most stretches of street, clear of the zebra crossings.
void CityBackdrop::manholes(const City& city) {
    const int lines = static_cast<int>(city.size / city.block_size) + 1;
    const float reach = (city.block_size - city.street_width) / 2.0f - 5.0f;
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j + 1 < lines; ++j) {
            const float line = -city.size / 2.0f + static_cast<float>(i) * city.block_size;
            const float middle =
                -city.size / 2.0f + (static_cast<float>(j) + 0.5f) * city.block_size;
            for (bool along_x : {true, false}) {
                const float pick =
                    PlaceHash::fraction(along_x ? middle : line, along_x ? line : middle, 61);
                if (pick > 0.8f) continue;
                const float along = middle + reach * (2.0f * pick / 0.8f - 1.0f);
                const float across = line + (pick < 0.4f ? -1.9f : 1.9f);
                const glm::vec3 c = along_x ? glm::vec3(along, kDecal + 0.001f, across)
                                            : glm::vec3(across, kDecal + 0.001f, along);
                decal(c, {0.9f, 0.9f}, "manhole", 0.0f, along_x ? 0.0f : 90.0f);
                pieces_.back().draw_within = kNearDetail;
            }
        }
    }
}

bool CityBackdrop::off_the_streets(const City& city, float x, float z, float radius) {
    auto from_line = [&city](float v) {
        const float r = std::fmod(v + city.size / 2.0f + city.block_size * 100.0f, city.block_size);
        return std::min(r, city.block_size - r);
    };
    const float clear = city.street_width / 2.0f + radius;
    return from_line(x) > clear && from_line(z) > clear;
}

// A car park on the harbour's lots: rows of cars nose to the quay.
void CityBackdrop::parked_cars(const City& city, const GroundRect& area) {
    const glm::vec4 paints[] = {{0.7f, 0.12f, 0.1f, 1.0f}, {0.15f, 0.3f, 0.65f, 1.0f},
                                {0.85f, 0.85f, 0.82f, 1.0f}, {0.2f, 0.2f, 0.22f, 1.0f},
                                {0.75f, 0.6f, 0.15f, 1.0f}};
    int n = 0;
    for (float x = area.min_x + 12.0f; x < area.max_x - 10.0f; x += 3.2f, ++n) {
        if (n % 4 == 3) continue;  // a gap now and then
        const glm::vec3 at{x, 0.0f, area.min_z + 14.0f};
        if (!off_the_streets(city, at.x, at.z, 2.5f)) continue;
        const glm::vec4 paint = paints[(n * 7) % 5];
        box(at + glm::vec3(0, 0.65f, 0), {1.8f, 0.7f, 4.2f}, paint, "", 0.0f, true);
        box(at + glm::vec3(0, 1.25f, -0.2f), {1.6f, 0.55f, 2.2f}, paint * glm::vec4(0.6f, 0.6f, 0.7f, 1.0f));
        for (float wx : {-0.85f, 0.85f}) {
            for (float wz : {-1.35f, 1.35f}) {
                box(at + glm::vec3(wx, 0.35f, wz), {0.25f, 0.7f, 0.7f}, {0.08f, 0.08f, 0.08f, 1.0f});
            }
        }
    }
}

}  // namespace velmaro::desktop
