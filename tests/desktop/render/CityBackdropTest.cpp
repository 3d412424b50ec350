// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>

#include "desktop/render/BuildingDressing.hpp"
#include "desktop/render/CityBackdrop.hpp"
#include "desktop/render/FacadeStyle.hpp"
#include "desktop/render/SmallCityKit.hpp"
#include "scenes/CityLayout.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::desktop::BuildingDressing;
using velmaro::desktop::CityBackdrop;
using velmaro::desktop::FacadeStyle;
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
    // The backdrop as it draws without prop models: the props from their stand-ins.
    std::vector<velmaro::desktop::StaticPiece> pieces = backdrop.pieces();
    for (const auto& prop : backdrop.props()) {
        const auto stand_in = CityBackdrop::stand_in(prop);
        pieces.insert(pieces.end(), stand_in.begin(), stand_in.end());
    }
    int furniture = 0, glowing = 0;
    for (const auto& p : pieces) {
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

// The box a backdrop box piece fills (none of them turn).
struct Box {
    glm::vec3 low, high;
    bool holds(glm::vec3 p) const {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z &&
               p.z <= high.z;
    }
};

Box box_of(const velmaro::desktop::StaticPiece& p) {
    const glm::vec3 c(p.matrix[3]);
    const glm::vec3 half(std::abs(p.matrix[0].x) / 2, std::abs(p.matrix[1].y) / 2,
                         std::abs(p.matrix[2].z) / 2);
    return {c - half, c + half};
}

// Walking along either edge of every roadway, from one end of the city to the other, the
// foot of the kerb stones is always there, standing above the paving behind them, except
// where another street's roadway crosses.
TEST(CityBackdropTest, KerbStonesEdgeEveryRoadway) {
    for (const velmaro::City& city :
         {velmaro::test::small_city(),
          velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory()).city}) {
        const CityBackdrop backdrop(city);
        std::vector<Box> kerbs;
        for (const auto& p : backdrop.pieces()) {
            if (p.texture != "kerb") continue;
            kerbs.push_back(box_of(p));
            EXPECT_GT(kerbs.back().high.y, CityBackdrop::kKerb);
        }
        const float roadway = city.street_width / 2.0f - CityBackdrop::kPavement;
        const float edge = roadway + CityBackdrop::kKerbStone / 2.0f;
        const int lines = static_cast<int>(city.size / city.block_size) + 1;
        int missing = 0, checked = 0;
        for (int i = 0; i < lines; ++i) {
            const float line = -city.size / 2.0f + static_cast<float>(i) * city.block_size;
            for (float along = -city.size / 2.0f - roadway; along <= city.size / 2.0f + roadway;
                 along += 0.5f) {
                const float r =
                    std::fmod(along + city.size / 2.0f + city.block_size * 100.0f, city.block_size);
                if (std::min(r, city.block_size - r) < roadway + 0.01f) continue;  // a crossing
                for (float side : {-1.0f, 1.0f}) {
                    for (const glm::vec3 p : {glm::vec3(along, 0.05f, line + side * edge),
                                              glm::vec3(line + side * edge, 0.05f, along)}) {
                        ++checked;
                        const bool kerbed = std::any_of(kerbs.begin(), kerbs.end(),
                                                        [&p](const Box& b) { return b.holds(p); });
                        if (!kerbed && ++missing < 5) {
                            ADD_FAILURE() << "no kerb at " << p.x << ", " << p.z;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(missing, 0);
        EXPECT_GT(checked, 100);
    }
}

// Every building gets its ground floor, proud of its walls, with the front its facade calls
// for, and a parapet standing round the edge of its roof.
TEST(CityBackdropTest, BuildingsGetGroundFloorsAndParapets) {
    const velmaro::City city = velmaro::test::small_city();
    const CityBackdrop backdrop(city);
    const std::vector<velmaro::Building> buildings = velmaro::CityLayout::buildings(city);
    ASSERT_EQ(buildings.size(), 3u);
    for (const velmaro::Building& b : buildings) {
        SCOPED_TRACE(testing::Message() << "the building at " << b.center.x << ", " << b.center.z);
        const std::string_view ground =
            FacadeStyle::ground_floor(FacadeStyle::facade(b.district, b.center));
        int ground_floors = 0, parapets = 0;
        const glm::vec3 foot{b.center.x, 0.0f, b.center.z};
        const glm::vec3 half = b.size / 2.0f;
        for (const auto& p : backdrop.pieces()) {
            if (p.shape != Shape::box) continue;
            const Box box = box_of(p);
            if (p.texture == ground) {
                const bool wraps = box.low.x < foot.x - half.x && box.high.x > foot.x + half.x &&
                                   box.low.z < foot.z - half.z && box.high.z > foot.z + half.z;
                if (wraps && box.low.y <= 0.0f && box.high.y <= BuildingDressing::kStorey + 0.01f)
                    ++ground_floors;
            }
            const bool on_roof =
                std::abs(box.low.y - b.size.y) < 1e-3f && box.high.y > b.size.y + 0.5f;
            const bool at_edge = box.holds({foot.x + half.x - 0.1f, b.size.y + 0.1f, foot.z}) ||
                                 box.holds({foot.x - half.x + 0.1f, b.size.y + 0.1f, foot.z}) ||
                                 box.holds({foot.x, b.size.y + 0.1f, foot.z + half.z - 0.1f}) ||
                                 box.holds({foot.x, b.size.y + 0.1f, foot.z - half.z + 0.1f});
            if (on_roof && at_edge) ++parapets;
        }
        EXPECT_EQ(ground_floors, 1) << ground;
        EXPECT_EQ(parapets, 4);
    }
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
