/*
 * Builds the shipped city's plan into a list of buildings and holds each one against the plan it
 * came from: off the streets, outside open districts, and as tall as its landmark or district
 * asks.
 */
#include <gtest/gtest.h>

#include "scenes/CityLayout.hpp"
#include "scenes/ContentLoader.hpp"

namespace velmaro {
namespace {

TEST(CityLayout, BuildingsStayOffStreetsAndOpenDistrictsAndLandmarksStandTheirHeight) {
    Content content = ContentLoader::load(ContentLoader::default_directory());
    const City& city = content.city;
    auto buildings = CityLayout::buildings(city);
    ASSERT_FALSE(buildings.empty());
    std::size_t landmarks = 0;
    for (const Building& b : buildings) {
        SCOPED_TRACE(b.center.x);
        EXPECT_FALSE(city.on_street(b.center.x, b.center.z));
        EXPECT_FALSE(city.district_at(b.center.x, b.center.z).open);
        // A centre at half the height puts the base at y = 0: a 40 m building must be centred at
        // 20.
        EXPECT_FLOAT_EQ(b.center.y, b.size.y / 2);
        if (!b.landmark.empty()) {
            ++landmarks;
            EXPECT_FLOAT_EQ(b.size.y, city.find_landmark(b.landmark)->height);
        } else {
            const District& d = city.district_at(b.center.x, b.center.z);
            EXPECT_GE(b.size.y, d.min_height);
            EXPECT_LE(b.size.y, d.max_height);
        }
    }
    EXPECT_EQ(landmarks, city.landmarks.size());
    // The same plan gives the same city.
    auto again = CityLayout::buildings(city);
    ASSERT_EQ(again.size(), buildings.size());
    // Sizes are compared exactly, so a repeat build may not drift even by rounding.
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].size, buildings[i].size);
}

}  // namespace
}  // namespace velmaro
