// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>

#include "desktop/render/CityBackdrop.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::desktop::CityBackdrop;
using velmaro::desktop::Shape;

struct Area {
    float min_x, max_x, min_z, max_z, y;
};

Area area_of(const velmaro::desktop::StaticPiece& p) {
    const float sx = p.matrix[0].x, sz = p.matrix[2].z;
    const glm::vec3 c(p.matrix[3]);
    return {c.x - sx / 2, c.x + sx / 2, c.z - sz / 2, c.z + sz / 2, c.y};
}

TEST(CityBackdropTest, LandAndSeaSurroundTheCityWithoutCoveringIt) {
    const velmaro::Content content =
        velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory());
    const velmaro::City& city = content.city;
    const float half = city.ground_half_extent();
    const CityBackdrop backdrop(city);
    int planes = 0, decals = 0;
    float land = 0.0f, sea = 0.0f;
    for (const auto& p : backdrop.pieces()) {
        if (p.shape != Shape::plane) continue;
        const Area a = area_of(p);
        if (p.texture != "grass" && p.texture != "water") {
            // The rest of the flat pieces are the streets' own: crossings and covers just
            // over the game's street strips, inside the city.
            ++decals;
            EXPECT_TRUE(city.on_street((a.min_x + a.max_x) / 2, (a.min_z + a.max_z) / 2))
                << p.texture << " at " << a.min_x << ", " << a.min_z;
            EXPECT_GT(a.y, 0.02f);
            EXPECT_LT(a.y, 0.1f);
            continue;
        }
        ++planes;
        // No land or sea overlaps the city's ground square.
        const bool overlaps =
            a.min_x < half && a.max_x > -half && a.min_z < half && a.max_z > -half;
        EXPECT_FALSE(overlaps) << p.texture << " at " << a.min_x << ".." << a.max_x << ", "
                               << a.min_z << ".." << a.max_z;
        EXPECT_LT(a.y, 0.0f);  // below the city's ground, which stands at 0
        EXPECT_FALSE(p.casts_shadow);
        const float size = (a.max_x - a.min_x) * (a.max_z - a.min_z);
        if (p.texture == "water") {
            sea += size;
            EXPECT_GE(a.min_z, half - 1e-3f);  // the harbour side
            EXPECT_LT(a.y, -0.5f);             // below the quay
        } else {
            land += size;
        }
    }
    EXPECT_GT(decals, 121);  // at least the asphalt over each of the 11 x 11 crossings
    EXPECT_EQ(planes, 4);
    // Together they tile the square of the backdrop's reach, less the city.
    const float reach = 2.0f * CityBackdrop::kReach;
    EXPECT_NEAR(land + sea, reach * reach - 4.0f * half * half, reach * reach * 1e-4f);
    EXPECT_GT(land, sea);
}

// The furniture stands in no physics: nothing of it may sit where the game drives.
TEST(CityBackdropTest, StreetFurnitureKeepsOffTheRoadway) {
    const velmaro::Content content =
        velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory());
    const velmaro::City& city = content.city;
    const CityBackdrop backdrop(city);
    const float roadway = city.street_width / 2.0f - CityBackdrop::kPavement;
    auto from_line = [&city](float v) {
        const float r = std::fmod(v + city.size / 2.0f + city.block_size * 100.0f, city.block_size);
        return std::min(r, city.block_size - r);
    };
    int furniture = 0, glowing = 0;
    for (const auto& p : backdrop.pieces()) {
        if (p.shape == Shape::plane) continue;
        const glm::vec3 c(p.matrix[3]);
        if (std::abs(c.x) > city.ground_half_extent() || std::abs(c.z) > city.ground_half_extent())
            continue;
        ++furniture;
        if (p.night_only) ++glowing;
        if (!city.on_street(c.x, c.z)) continue;
        EXPECT_GT(std::min(from_line(c.x), from_line(c.z)), roadway)
            << "a piece at " << c.x << ", " << c.z << " stands in the roadway";
    }
    EXPECT_GT(furniture, 1000);
    EXPECT_GT(glowing, 100);  // the lamps' heads
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
