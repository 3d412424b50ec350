// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "desktop/render/CityBackdrop.hpp"
#include "desktop/render/SmallCityKit.hpp"
#include "desktop/render/StreetProps.hpp"
#include "scenes/CityLayout.hpp"
#include "scenes/ContentLoader.hpp"

namespace {

using velmaro::Building;
using velmaro::City;
using velmaro::CityLayout;
using velmaro::desktop::CityBackdrop;
using velmaro::desktop::PropPlacement;
using velmaro::desktop::StreetProps;

// Metres from the nearest street centre line, either way.
float from_streets(const City& city, float x, float z) {
    auto from_line = [&city](float v) {
        const float r = std::fmod(v + city.size / 2.0f + city.block_size * 100.0f, city.block_size);
        return std::min(r, city.block_size - r);
    };
    return std::min(from_line(x), from_line(z));
}

// The corners of the ground a prop covers, in the world.
std::vector<glm::vec3> corners(const PropPlacement& p) {
    const StreetProps::Footprint f = StreetProps::footprint(p.prop);
    std::vector<glm::vec3> out;
    for (float x : {f.min.x, f.max.x}) {
        for (float z : {f.min.y, f.max.y}) out.emplace_back(p.matrix() * glm::vec4(x, 0, z, 1));
    }
    return out;
}

bool inside(const Building& b, float x, float z, float margin) {
    return std::abs(x - b.center.x) < b.size.x / 2.0f - margin &&
           std::abs(z - b.center.z) < b.size.z / 2.0f - margin;
}

struct NamedCity {
    const char* name;
    City city;
};

std::vector<NamedCity> cities() {
    return {{"the small city", velmaro::test::small_city()},
            {"the game's city",
             velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory()).city}};
}

// Nothing stands in the physics, so nothing may reach into a roadway, and nothing on the
// ground may stand inside a building.
TEST(StreetPropsTest, NoPropReachesIntoARoadwayOrABuilding) {
    for (const NamedCity& c : cities()) {
        SCOPED_TRACE(c.name);
        const City& city = c.city;
        const float roadway = city.street_width / 2.0f - CityBackdrop::kPavement;
        const std::vector<Building> buildings = CityLayout::buildings(city);
        const std::vector<PropPlacement> props = StreetProps::place(city);
        ASSERT_GT(props.size(), 100u);
        for (const PropPlacement& p : props) {
            if (StreetProps::on_roof(p.prop)) continue;
            for (const glm::vec3& corner : corners(p)) {
                EXPECT_GE(from_streets(city, corner.x, corner.z), roadway - 1e-3f)
                    << p.prop << " at " << p.position.x << ", " << p.position.z;
            }
            for (const Building& b : buildings) {
                EXPECT_FALSE(inside(b, p.position.x, p.position.z, 0.0f))
                    << p.prop << " at " << p.position.x << ", " << p.position.z
                    << " inside the building at " << b.center.x << ", " << b.center.z;
            }
        }
    }
}

// Along the streets trees stand in the pavement, two to each side of each block; the
// rest stand in open ground (the park) clear of the streets.
TEST(StreetPropsTest, TreesStandOnPavementsOrInOpenGround) {
    for (const NamedCity& c : cities()) {
        SCOPED_TRACE(c.name);
        const City& city = c.city;
        const float half_street = city.street_width / 2.0f;
        const float kerb = half_street - CityBackdrop::kPavement;
        int on_pavements = 0, in_open_ground = 0;
        for (const PropPlacement& p : StreetProps::place(city)) {
            if (p.prop != "tree") continue;
            const float d = from_streets(city, p.position.x, p.position.z);
            if (d <= half_street) {
                for (const glm::vec3& corner : corners(p)) {
                    const float c = from_streets(city, corner.x, corner.z);
                    EXPECT_GE(c, kerb) << p.position.x << ", " << p.position.z;
                    EXPECT_LE(c, half_street) << p.position.x << ", " << p.position.z;
                }
                ++on_pavements;
            } else {
                EXPECT_TRUE(city.district_at(p.position.x, p.position.z).open)
                    << p.position.x << ", " << p.position.z;
                ++in_open_ground;
            }
            EXPECT_EQ(p.position.y, 0.0f);
        }
        const int lines = static_cast<int>(city.size / city.block_size) + 1;
        EXPECT_EQ(on_pavements, lines * (lines - 1) * 2 * 2 * 2);
        EXPECT_GT(in_open_ground, 0);
    }
}

// Vents, tanks and aerials stand on a roof, wholly inside its parapet, never on a landmark's
// (levels are played there); every other roof has some.
TEST(StreetPropsTest, RoofDetailsStandOnTheRoofsOfOrdinaryBuildings) {
    for (const NamedCity& c : cities()) {
        SCOPED_TRACE(c.name);
        const std::vector<Building> buildings = CityLayout::buildings(c.city);
        std::map<const Building*, int> details;
        for (const PropPlacement& p : StreetProps::place(c.city)) {
            if (!StreetProps::on_roof(p.prop)) {
                EXPECT_LT(p.position.y, 3.0f) << p.prop;  // on the ground, or an awning
                continue;
            }
            const Building* roof = nullptr;
            for (const Building& b : buildings) {
                const std::vector<glm::vec3> c = corners(p);
                if (std::all_of(c.begin(), c.end(), [&b](const glm::vec3& v) {
                        return inside(b, v.x, v.z, 0.3f);  // inside the parapet
                    })) {
                    roof = &b;
                }
            }
            ASSERT_NE(roof, nullptr) << p.prop << " at " << p.position.x << ", " << p.position.z;
            EXPECT_FLOAT_EQ(p.position.y, roof->size.y) << p.prop;
            EXPECT_TRUE(roof->landmark.empty()) << p.prop << " on " << roof->landmark;
            ++details[roof];
        }
        for (const Building& b : buildings) {
            if (b.landmark.empty()) {
                EXPECT_GT(details[&b], 0) << b.center.x << ", " << b.center.z;
            }
        }
    }
}

TEST(StreetPropsTest, TrafficLightsStandOnTheCornersOfTheInnerCrossings) {
    const City city = velmaro::test::small_city();
    const float half_street = city.street_width / 2.0f;
    int lights = 0;
    for (const PropPlacement& p : StreetProps::place(city)) {
        if (p.prop != "traffic_light") continue;
        ++lights;
        // Only the crossing at the middle is inside the ring road.
        for (float v : {p.position.x, p.position.z}) {
            EXPECT_GT(std::abs(v), half_street - CityBackdrop::kPavement);
            EXPECT_LT(std::abs(v), half_street);
        }
    }
    EXPECT_EQ(lights, 2);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
