#include "scenes/CityNavigation.hpp"

#include <cstdint>
#include <cstring>

namespace velmaro {

namespace {
// Walkers keep this far from walls; a car's half width fits through every street.
constexpr float kAgentRadius = 1.2f;

struct Fnv {
    std::uint64_t hash = 1469598103934665603ull;
    void add(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    void add(const glm::vec3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const GroundRect& r) {
        add(r.min_x);
        add(r.max_x);
        add(r.min_z);
        add(r.max_z);
    }
};
}  // namespace

engine::NavMeshInput CityNavigation::input(const City& city) {
    return input(city, CityLayout::buildings(city));
}


engine::NavMeshInput CityNavigation::input(const City& city,
                                           const std::vector<Building>& buildings) {
    engine::NavMeshInput in;
    const float h = city.ground_half_extent();
    const glm::vec3 a(-h, 0.0f, -h), b(h, 0.0f, -h), c(h, 0.0f, h), d(-h, 0.0f, h);
    // Counter-clockwise seen from above (y up), so Recast finds the faces pointing up.
    in.triangles = {a, c, b, a, d, c};
    in.obstacles.reserve(buildings.size());
    for (const Building& building : buildings) {
        const glm::vec3 half = building.size / 2.0f;
        in.obstacles.push_back({building.center - half, building.center + half});
    }
    in.agent_radius = kAgentRadius;
    return in;
}

// The plan's numbers that place the buildings, rather than the buildings themselves: a level
// load asks for the key, and laying out a big city's thousands of lots only to name the
// cached mesh cost more than the rest of the lookup.
std::string CityNavigation::key(const City& city) {
    Fnv f;
    f.add(city.size);
    f.add(city.block_size);
    f.add(city.street_width);
    auto add_district = [&f](const District& d) {
        f.add(d.area);
        f.add(d.open ? 1.0f : 0.0f);
        f.add(d.min_height);
        f.add(d.max_height);
    };
    add_district(city.filler);
    f.add(static_cast<float>(city.districts.size()));
    for (const District& d : city.districts) add_district(d);
    f.add(static_cast<float>(city.landmarks.size()));
    for (const Landmark& l : city.landmarks) {
        f.add(l.footprint);
        f.add(l.height);
    }
    return "city-" + std::to_string(f.hash);
}

std::shared_ptr<const engine::NavMesh> CityNavigation::mesh(const City& city) {
    return engine::NavMesh::cached(key(city), [&] { return input(city); });
}

}  // namespace velmaro
