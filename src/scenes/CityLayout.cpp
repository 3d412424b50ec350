/*
 * Produces the building list in a fixed order: landmarks as planned, then one box for each city
 * block that is neither in an open district nor touched by a landmark. Heights come from a hash of
 * the block's column and row, with no state kept between calls.
 */
#include "scenes/CityLayout.hpp"

#include <algorithm>
#include <cstdint>

namespace velmaro {

namespace {
// A small integer hash: heights must not depend on the random source's state.
std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// The pointer refers into the city's own list and is null when the lot is free.
const Landmark* landmark_on(const City& city, const GroundRect& lot) {
    for (const Landmark& l : city.landmarks) {
        if (l.footprint.overlaps(lot)) return &l;
    }
    return nullptr;
}
}  // namespace

float CityLayout::height_of(const District& district, int column, int row) {
    // The remainder 0 to 999 over 999 covers 0 to 1 with both ends. For heights 10 to 40, a
    // remainder of 333 gives 20.
    float t = static_cast<float>(mix(static_cast<std::uint32_t>(column),
                                     static_cast<std::uint32_t>(row)) % 1000u) / 999.0f;
    return district.min_height + (district.max_height - district.min_height) * t;
}

std::vector<Building> CityLayout::buildings(const City& city) {
    std::vector<Building> out;
    const int blocks = static_cast<int>(city.size / city.block_size);
    // Clamped before the unsigned conversion, since a negative count would become a huge
    // reservation.
    const auto lots = static_cast<std::size_t>(std::max(blocks, 0));
    out.reserve(city.landmarks.size() + lots * lots);
    for (const Landmark& l : city.landmarks) {
        const GroundRect& f = l.footprint;
        out.push_back({{(f.min_x + f.max_x) / 2, l.height / 2, (f.min_z + f.max_z) / 2},
                       {f.max_x - f.min_x, l.height, f.max_z - f.min_z}, l.district, l.id});
    }
    const float half_street = city.street_width / 2.0f;
    for (int column = 0; column < blocks; ++column) {
        for (int row = 0; row < blocks; ++row) {
            float x0 = -city.size / 2 + static_cast<float>(column) * city.block_size;
            float z0 = -city.size / 2 + static_cast<float>(row) * city.block_size;
            // Half a street is taken off every side: a block from 0 to 100 with 20-wide streets
            // leaves a lot from 10 to 90.
            GroundRect lot{x0 + half_street, x0 + city.block_size - half_street, z0 + half_street,
                           z0 + city.block_size - half_street};
            // The lot's centre decides the district, even where a border crosses the lot.
            const District& district =
                city.district_at((lot.min_x + lot.max_x) / 2, (lot.min_z + lot.max_z) / 2);
            if (district.open || landmark_on(city, lot) != nullptr) continue;
            float h = height_of(district, column, row);
            out.push_back({{(lot.min_x + lot.max_x) / 2, h / 2, (lot.min_z + lot.max_z) / 2},
                           {lot.max_x - lot.min_x, h, lot.max_z - lot.min_z}, district.id, ""});
        }
    }
    return out;
}

}  // namespace velmaro
