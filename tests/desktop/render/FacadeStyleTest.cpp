// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "desktop/render/FacadeStyle.hpp"
#include "desktop/render/TextureLibrary.hpp"
#include "scenes/CityLayout.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::desktop::FacadeStyle;
using velmaro::desktop::TextureLibrary;

// The game's buildings: each keeps its facade wherever it is asked from (the renderer reads
// the box's place from a matrix, the dressing from the plan), and each district with more
// than a few buildings mixes at least two facades, all its own.
TEST(FacadeStyleTest, EachBuildingKeepsAFacadeFromItsDistrictAndStreetsVary) {
    const velmaro::City city =
        velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory()).city;
    std::map<std::string, std::set<std::string_view>> worn;
    std::map<std::string, int> count;
    for (const velmaro::Building& b : velmaro::CityLayout::buildings(city)) {
        const std::string_view facade = FacadeStyle::facade(b.district, b.center);
        EXPECT_EQ(FacadeStyle::facade(b.district, b.center + glm::vec3(0.2f, 7.0f, -0.2f)), facade)
            << "the building at " << b.center.x << ", " << b.center.z;
        const auto palette = FacadeStyle::palette(b.district);
        EXPECT_NE(std::find(palette.begin(), palette.end(), facade), palette.end()) << facade;
        worn[b.district].insert(facade);
        ++count[b.district];
    }
    ASSERT_GE(worn.size(), 4u);
    std::set<std::string_view> all;
    for (const auto& [district, facades] : worn) {
        if (count[district] > 4) {
            EXPECT_GE(facades.size(), 2u) << district;
        }
        all.insert(facades.begin(), facades.end());
    }
    EXPECT_GE(all.size(), 5u);
}

TEST(FacadeStyleTest, DistrictsWearTheirOwnKinds) {
    struct Case {
        const char* district;
        const char* never;  // a facade out of place there
    };
    const Case cases[] = {{"downtown", "facade_brick"},     {"downtown", "facade_warehouse"},
                          {"docks", "facade_glass"},        {"residential", "facade_glass"},
                          {"hospital", "facade_warehouse"}, {"somewhere new", "facade_glass"}};
    for (const Case& c : cases) {
        const auto palette = FacadeStyle::palette(c.district);
        EXPECT_EQ(std::find(palette.begin(), palette.end(), c.never), palette.end())
            << c.district << " wears " << c.never;
    }
    // Every facade and the ground floor under it is a texture of ours laid in storeys.
    for (const char* district : {"downtown", "residential", "hospital", "docks"}) {
        for (std::string_view facade : FacadeStyle::palette(district)) {
            for (std::string_view name : {facade, FacadeStyle::ground_floor(facade)}) {
                bool known = false;
                TextureLibrary::make(name, &known);
                EXPECT_TRUE(known) << name;
                EXPECT_EQ(TextureLibrary::world_tile(name), 12.0f) << name;
            }
        }
    }
}

TEST(FacadeStyleTest, BuildingMaterialsNameTheirDistrict) {
    const std::pair<const char*, const char*> cases[] = {{"building.downtown", "downtown"},
                                                         {"building.docks", "docks"},
                                                         {"building.", ""},
                                                         {"street", ""},
                                                         {"buildings.docks", ""}};
    for (const auto& [material, district] : cases) {
        EXPECT_EQ(FacadeStyle::district_of_material(material), district) << material;
    }
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
