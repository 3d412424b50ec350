#include "desktop/render/StreetProps.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "desktop/render/CityBackdrop.hpp"
#include "desktop/render/FacadeStyle.hpp"
#include "desktop/render/PlaceHash.hpp"

namespace velmaro::desktop {

namespace {

// Salts for the picks made by place, so that two picks at one place do not agree.
enum Salt : std::uint32_t { kBusStop = 11, kHydrant, kTreeSize, kAwning, kTank, kVents, kAerial };

// One side of one street between two crossings: positions by (along, across) from the
// street's centre line, the front of a prop turned to the roadway.
struct StreetSide {
    bool along_x = true;
    float line = 0.0f;    // the centre line's place across
    float middle = 0.0f;  // the block's middle along
    float side = 1.0f;    // which side of the line: -1 or 1

    glm::vec3 at(float along, float from_line) const {
        const float across = line + side * from_line;
        return along_x ? glm::vec3(middle + along, 0.0f, across)
                       : glm::vec3(across, 0.0f, middle + along);
    }
    // Facing the roadway: towards the centre line.
    float facing_road() const {
        if (along_x) return side < 0.0f ? 0.0f : 180.0f;
        return side < 0.0f ? 90.0f : -90.0f;
    }
};

}  // namespace

glm::mat4 PropPlacement::matrix() const {
    const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), position), glm::radians(yaw),
                                    {0.0f, 1.0f, 0.0f});
    return glm::scale(m, glm::vec3(scale));
}

StreetProps::Footprint StreetProps::footprint(std::string_view prop) {
    static const std::map<std::string_view, Footprint> covers = {
        {"tree", {{-0.4f, -0.4f}, {0.4f, 0.4f}}},
        {"street_lamp", {{-0.35f, -0.1f}, {0.35f, 1.55f}}},  // the head over the pavement
        {"bench", {{-0.95f, -0.3f}, {0.95f, 0.3f}}},
        {"bin", {{-0.3f, -0.3f}, {0.3f, 0.3f}}},
        {"hydrant", {{-0.2f, -0.15f}, {0.2f, 0.15f}}},
        {"bus_stop", {{-1.8f, -0.75f}, {1.8f, 0.75f}}},
        {"traffic_light", {{-0.2f, -0.2f}, {0.2f, 0.35f}}},
        {"roof_vent", {{-0.55f, -0.55f}, {0.55f, 0.55f}}},
        {"water_tank", {{-1.4f, -1.4f}, {1.4f, 1.4f}}},
        {"antenna", {{-0.8f, -0.1f}, {0.8f, 0.1f}}},
        {"awning", {{-1.6f, 0.0f}, {1.6f, 1.2f}}},  // out from the wall
        {"planter", {{-0.6f, -0.6f}, {0.6f, 0.6f}}},
        {"barrier", {{-1.25f, -0.05f}, {1.25f, 0.05f}}},
    };
    auto it = covers.find(prop);
    return it == covers.end() ? Footprint{} : it->second;
}

bool StreetProps::on_roof(std::string_view prop) {
    return prop == "roof_vent" || prop == "water_tank" || prop == "antenna";
}

std::vector<PropPlacement> StreetProps::place(const City& city) {
    List out;
    street_sides(city, out);
    junctions(city, out);
    open_ground(city, out);
    quay(city, out);
    const std::vector<Building> buildings = CityLayout::buildings(city);
    awnings(buildings, out);
    roofs(buildings, out);
    return out;
}

// Along each side of each street between two crossings, measured from the block's middle
// (the two sides mirrored, so their lamps alternate): a lamp near the wall, a bench at the
// kerb (a bus stop now and then), a bin by it, two trees, and a hydrant on one side.
void StreetProps::street_sides(const City& city, List& out) {
    const float half_street = city.street_width / 2.0f;
    const float kerb = half_street - CityBackdrop::kPavement;  // the roadway's edge
    const int lines = static_cast<int>(city.size / city.block_size) + 1;
    const float length = city.block_size - city.street_width;
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j + 1 < lines; ++j) {
            for (bool along_x : {true, false}) {
                for (float side : {-1.0f, 1.0f}) {
                    const StreetSide s{
                        along_x, -city.size / 2.0f + static_cast<float>(i) * city.block_size,
                        -city.size / 2.0f + (static_cast<float>(j) + 0.5f) * city.block_size, side};
                    const float road = s.facing_road();
                    const glm::vec3 centre = s.at(0.0f, 0.0f);
                    out.push_back(
                        {"street_lamp", s.at(side * length * 0.25f, half_street - 0.35f), road});
                    const bool bus_stop = PlaceHash::fraction(centre.x, centre.z, kBusStop) < 0.18f;
                    const float seat = -side * length * 0.25f;
                    if (bus_stop) {
                        out.push_back({"bus_stop", s.at(seat, half_street - 1.1f), road});
                    } else {
                        out.push_back({"bench", s.at(seat, kerb + 1.1f), road});
                        out.push_back({"bin", s.at(seat + side * 1.6f, kerb + 0.55f), road});
                    }
                    for (float along : {-length * 0.4f, length * 0.4f}) {
                        const glm::vec3 foot = s.at(along, kerb + 1.15f);
                        const float size =
                            0.85f + 0.3f * PlaceHash::fraction(foot.x, foot.z, kTreeSize);
                        out.push_back({"tree", foot, road, size});
                    }
                    if (side < 0.0f && PlaceHash::fraction(centre.x, centre.z, kHydrant) < 0.6f) {
                        out.push_back({"hydrant", s.at(length * 0.1f, kerb + 0.45f), road});
                    }
                }
            }
        }
    }
}

// Traffic lights on two opposite corners of every crossing inside the ring road, each
// turned to the crossing's middle.
void StreetProps::junctions(const City& city, List& out) {
    const float corner = city.street_width / 2.0f - CityBackdrop::kPavement / 2.0f;
    const int lines = static_cast<int>(city.size / city.block_size) + 1;
    for (int i = 1; i + 1 < lines; ++i) {
        for (int k = 1; k + 1 < lines; ++k) {
            const float x = -city.size / 2.0f + static_cast<float>(i) * city.block_size;
            const float z = -city.size / 2.0f + static_cast<float>(k) * city.block_size;
            for (float s : {-1.0f, 1.0f}) {
                const float yaw = glm::degrees(std::atan2(-s, -s));
                out.push_back({"traffic_light", {x + s * corner, 0.0f, z + s * corner}, yaw});
            }
        }
    }
}

// The park's trees on a loose grid clear of its paths; planters and benches round the
// plaza's edges, leaving its middle to the crowds.
void StreetProps::open_ground(const City& city, List& out) {
    const float half_street = city.street_width / 2.0f;
    auto clear_of_streets = [&city](float x, float z, float radius) {
        for (float dx : {-radius, radius}) {
            for (float dz : {-radius, radius}) {
                if (city.on_street(x + dx, z + dz)) return false;
            }
        }
        return !city.on_street(x, z);
    };
    for (const District& d : city.districts) {
        if (!d.open) continue;
        const GroundRect& a = d.area;
        if (d.id == "park") {
            int n = 0;
            for (float x = a.min_x + 14.0f; x < a.max_x - 10.0f; x += 11.0f) {
                for (float z = a.min_z + 14.0f; z < a.max_z - 10.0f; z += 11.0f, ++n) {
                    const float jitter = static_cast<float>((n * 37) % 7) - 3.0f;
                    const glm::vec3 at{x + jitter, 0.0f, z - jitter * 0.6f};
                    if (!clear_of_streets(at.x, at.z, 2.5f)) continue;
                    out.push_back({"tree", at, static_cast<float>((n * 53) % 360),
                                   1.1f + 0.1f * static_cast<float>(n % 4)});
                }
            }
        }
        if (d.id == "plaza") {
            // Each lot of the plaza: planters every eight metres a metre and a half inside its
            // edge, a bench facing in between every other pair.
            for (float x0 = a.min_x; x0 < a.max_x - 1.0f; x0 += city.block_size) {
                for (float z0 = a.min_z; z0 < a.max_z - 1.0f; z0 += city.block_size) {
                    const GroundRect lot{
                        x0 + half_street + 1.5f, x0 + city.block_size - half_street - 1.5f,
                        z0 + half_street + 1.5f, z0 + city.block_size - half_street - 1.5f};
                    int n = 0;
                    for (float t = lot.min_x; t <= lot.max_x + 0.01f; t += 9.0f, ++n) {
                        for (float edge : {lot.min_z, lot.max_z}) {
                            out.push_back({"planter", {t, 0.0f, edge}, 0.0f});
                            if (n % 2 == 1 && t + 4.5f < lot.max_x) {
                                out.push_back({"bench",
                                               {t + 4.5f, 0.0f, edge},
                                               edge == lot.min_z ? 0.0f : 180.0f});
                            }
                        }
                    }
                    for (float t = lot.min_z + 9.0f; t < lot.max_z - 1.0f; t += 9.0f) {
                        for (float edge : {lot.min_x, lot.max_x}) {
                            out.push_back({"planter", {edge, 0.0f, t}, 0.0f});
                        }
                    }
                }
            }
        }
    }
}

// A railing along the harbour's quay, at the back of the outer pavement.
void StreetProps::quay(const City& city, List& out) {
    const District* harbour = city.find_district("harbour");
    if (harbour == nullptr) return;
    const float z = city.size / 2.0f + city.street_width / 2.0f - 0.3f;
    constexpr float kSection = 2.5f;
    const float roadway = city.street_width / 2.0f - CityBackdrop::kPavement;
    const float clear = roadway + footprint("barrier").max.x;
    for (float x = harbour->area.min_x + kSection / 2.0f; x < harbour->area.max_x; x += kSection) {
        // The streets crossing the ring road run on to the city's edge: leave them open.
        const float r = std::fmod(x + city.size / 2.0f + city.block_size * 100.0f, city.block_size);
        if (std::min(r, city.block_size - r) < clear) continue;
        out.push_back({"barrier", {x, 0.0f, z}, 0.0f});
    }
}

// Over some of the shop fronts, on every side of the building: the shop fronts' windows
// repeat every four metres of the city's grid, so the awnings keep to it.
void StreetProps::awnings(const std::vector<Building>& buildings, List& out) {
    constexpr float kUnit = 4.0f;
    constexpr float kWindowMiddle = 1.5f;
    constexpr float kHeight = 2.4f;
    constexpr float kOut = 0.12f;  // the ground floor stands this proud of the wall
    for (const Building& b : buildings) {
        const std::string_view facade = FacadeStyle::facade(b.district, b.center);
        if (FacadeStyle::ground_floor(facade) != "facade_shops") continue;
        const glm::vec3 half = b.size / 2.0f;
        const float min_x = b.center.x - half.x, max_x = b.center.x + half.x;
        const float min_z = b.center.z - half.z, max_z = b.center.z + half.z;
        auto along = [](float from, float to, auto&& place) {
            for (float u = std::ceil((from + 0.5f) / kUnit) * kUnit; u + kUnit < to - 0.5f;
                 u += kUnit) {
                place(u + kWindowMiddle);
            }
        };
        auto maybe = [&out](glm::vec3 at, float yaw) {
            if (PlaceHash::fraction(at.x, at.z, kAwning) < 0.35f) {
                out.push_back({"awning", at, yaw});
            }
        };
        along(min_x, max_x, [&](float x) {
            maybe({x, kHeight, max_z + kOut}, 0.0f);
            maybe({x, kHeight, min_z - kOut}, 180.0f);
        });
        along(min_z, max_z, [&](float z) {
            maybe({max_x + kOut, kHeight, z}, 90.0f);
            maybe({min_x - kOut, kHeight, z}, -90.0f);
        });
    }
}

// Plant on the roofs inside their parapets: vents on every one, a water tank on most of the
// lower ones, aerials on the towers. The landmarks' roofs, where levels are played, stay clear.
void StreetProps::roofs(const std::vector<Building>& buildings, List& out) {
    constexpr float kInset = 3.0f;
    for (const Building& b : buildings) {
        if (!b.landmark.empty()) continue;
        const float top = b.size.y;
        const glm::vec3 half = b.size / 2.0f - glm::vec3(kInset);
        if (half.x <= 0.0f || half.z <= 0.0f) continue;
        auto spot = [&b, &half](std::uint32_t salt, float fx, float fz) {
            const float u = PlaceHash::fraction(b.center.x, b.center.z, salt);
            return glm::vec3(b.center.x + half.x * (fx + (1.0f - std::abs(fx)) * (u - 0.5f)), 0.0f,
                             b.center.z + half.z * fz);
        };
        const int vents = 1 + static_cast<int>(PlaceHash::of(b.center.x, b.center.z, kVents) % 3u);
        for (int v = 0; v < vents; ++v) {
            glm::vec3 at = spot(kVents + static_cast<std::uint32_t>(v) * 7u,
                                -0.6f + 0.6f * static_cast<float>(v), -0.5f);
            at.y = top;
            out.push_back({"roof_vent", at, 90.0f * static_cast<float>(v)});
        }
        const std::string_view facade = FacadeStyle::facade(b.district, b.center);
        const bool low = top < 45.0f;
        if (low && facade != "facade_glass" &&
            PlaceHash::fraction(b.center.x, b.center.z, kTank) < 0.65f) {
            glm::vec3 at = spot(kTank, 0.0f, 0.45f);
            at.y = top;
            out.push_back({"water_tank", at, 0.0f});
        }
        if (top > 50.0f) {
            const int aerials = 1 + static_cast<int>(top > 100.0f);
            for (int a = 0; a < aerials; ++a) {
                const glm::vec3 at{b.center.x + (a == 0 ? 0.3f : -0.5f) * half.x, top,
                                   b.center.z + (a == 0 ? 0.2f : 0.6f) * half.z};
                out.push_back({"antenna", at, 0.0f, 1.0f + 0.4f * static_cast<float>(a == 0)});
            }
        }
    }
}

}  // namespace velmaro::desktop
