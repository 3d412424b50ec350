/*
 * Answers questions about the loaded records, mainly whether a point suits the city plan.
 * Placement checks go from ground extent to height, then to streets, districts or landmark roofs,
 * and give the reason for a refusal as text, with an empty string meaning acceptance. Lookups scan
 * in list order and return the first match as a pointer or reference into the city's own data.
 */
#include "scenes/Content.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace velmaro {

namespace {
// How far a marker may sit above or below the surface it stands on.
constexpr float kSurfaceTolerance = 0.5f;

std::string metres(float value) {
    std::ostringstream out;
    out << value << " m";
    return out.str();
}

// Distance from a coordinate to the nearest street centre line.
float distance_to_grid_line(float coordinate, float origin, float spacing) {
    // fmod keeps the sign of its first operand, so a point just before the origin comes out
    // negative. With origin -500 and spacing 100, -505 gives -5, which wraps to 95, and the
    // nearest line is 5 away.
    const float offset = std::fmod(coordinate - origin, spacing);
    const float wrapped = offset < 0.0f ? offset + spacing : offset;
    return std::min(wrapped, spacing - wrapped);
}
}  // namespace

int LevelRecord::level_type() const {
    if (isShootingLevel) return 1;
    if (isRescueLevel) return 2;
    if (isDualLevel) return 3;
    return 0;
}

std::string Links::store_details_base() const {
    return "https://" + store_host + store_path + "?" + store_query_key + "=";
}

bool City::on_ground(float x, float z) const {
    const float half = ground_half_extent();
    return std::abs(x) <= half && std::abs(z) <= half;
}

bool City::on_street(float x, float z) const {
    if (!on_ground(x, z)) return false;
    const float origin = -size / 2.0f;
    const float half_street = street_width / 2.0f;
    return distance_to_grid_line(x, origin, block_size) <= half_street ||
           distance_to_grid_line(z, origin, block_size) <= half_street;
}

const District& City::district_at(float x, float z) const {
    // Rectangles include their edges, so a point on a shared border goes to whichever district is
    // listed first.
    for (const District& d : districts) {
        if (d.area.contains(x, z)) return d;
    }
    return filler;
}

const District* City::find_district(const std::string& id) const {
    if (id == filler.id) return &filler;
    for (const District& d : districts) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

const Landmark* City::find_landmark(const std::string& id) const {
    for (const Landmark& l : landmarks) {
        if (l.id == id) return &l;
    }
    return nullptr;
}

std::string City::bounds_problem(const glm::vec3& p) const {
    if (!on_ground(p.x, p.z)) {
        return "outside the city: x and z must lie within " + metres(ground_half_extent()) +
               " of the centre";
    }
    if (p.y < kLowest || p.y > kSkyCeiling) {
        return "outside the city: y must lie from " + metres(kLowest) + " to " +
               metres(kSkyCeiling);
    }
    return {};
}

std::string City::placement_problem(const glm::vec3& p) const {
    if (!on_ground(p.x, p.z)) {
        return "outside the city: x and z must lie within " + metres(ground_half_extent()) +
               " of the centre";
    }
    if (p.y < -kSurfaceTolerance) return "below the ground";
    // Heights from -0.5 to 0.5 count as ground level, and this branch always returns, so a roof
    // that low is never considered.
    if (p.y <= kSurfaceTolerance) {
        if (on_street(p.x, p.z)) return {};
        const District& d = district_at(p.x, p.z);
        if (d.open) return {};
        return "inside a building lot of " + d.name +
               ": on the ground a marker must be on a "
               "street or in an open district";
    }
    for (const Landmark& l : landmarks) {
        // A roof 30 m high accepts y from 29.5 to 30.5, with the footprint's edges included.
        if (l.footprint.contains(p.x, p.z) && std::abs(p.y - l.height) <= kSurfaceTolerance) {
            return {};
        }
    }
    return "in the air: no landmark roof at " + metres(p.y) +
           " here; above the ground a marker must be on a landmark's roof";
}

}  // namespace velmaro
