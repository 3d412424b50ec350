// The city zones where the flying car may land, as content/city.json holds them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "TestProcess.hpp"
#include "scenes/ContentLoader.hpp"
#include "state/GameConstants.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HasSubstr;
using velmaro::ContentError;
using velmaro::ContentLoader;

const fs::path kShipped = VELMARO_CONTENT_DIR;

// Two separate checks: the middle of each zone lies in an open district, and each vehicle level
// starts less than 300 units from the nearest zone. The first check probes the centre alone, not
// the corners.
TEST(ConversionZones, EveryVehicleLevelStartsWithinReachOfAZoneOnOpenGround) {
    const velmaro::Content content = ContentLoader::load(kShipped);
    ASSERT_FALSE(content.city.conversion_zones.empty());
    for (const velmaro::ConversionZone& z : content.city.conversion_zones) {
        const float x = (z.area.min_x + z.area.max_x) / 2.0f;
        const float cz = (z.area.min_z + z.area.max_z) / 2.0f;
        EXPECT_TRUE(content.city.district_at(x, cz).open) << z.id;
    }
    for (const velmaro::LevelRecord& level : content.levels) {
        if (!velmaro::GameConstants::is_vehicle_level(level.index)) continue;
        float nearest = 1e9f;
        for (const velmaro::ConversionZone& z : content.city.conversion_zones) {
            // Distance to the rectangle along one axis, zero between its sides. For a zone from 10
            // to 20, a start at 4 gives max(6, 0, -16) = 6, and a start at 15 gives max(-5, 0, -5)
            // = 0.
            const float dx = std::max({z.area.min_x - level.startPosition.position.x, 0.0f,
                                       level.startPosition.position.x - z.area.max_x});
            const float dz = std::max({z.area.min_z - level.startPosition.position.z, 0.0f,
                                       level.startPosition.position.z - z.area.max_z});
            // Joins both axes into a straight line, so gaps of 30 and 40 count as 50, and a start
            // inside the zone counts as 0.
            nearest = std::min(nearest, std::hypot(dx, dz));
        }
        EXPECT_LT(nearest, 300.0f) << "level " << level.index;
    }
}

// One way to spoil city.json and the error it must cause. The field is compared whole, the problem
// only as a part of the message. The name ends up in the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct ZoneBreakage {
    const char* name;
    std::function<void(json&)> change;
    const char* field;
    const char* problem;
};

// GoogleTest prints a parameter through this operator. It finds it by argument-dependent lookup,
// so it must stay in the namespace of ZoneBreakage.
std::ostream& operator<<(std::ostream& out, const ZoneBreakage& b) { return out << b.name; }

// Gives each case its own copy of the shipped JSON files, so an edit reaches neither the shipped
// content nor another case.
class ZoneBroken : public testing::TestWithParam<ZoneBreakage> {
protected:
    void SetUp() override {
        // The name of a parameterised test contains a slash, as in
        // "NamesTheFileTheZoneAndTheFault/TwoZonesOneName". This is therefore a path of two
        // levels, which is why create_directories is needed below.
        dir_ = fs::temp_directory_path() /
               ("velmaro-zones-" + test_process::id() + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(kShipped)) {
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
        }
    }
    void TearDown() override {
        // With an error code the removal reports failure instead of throwing, so trouble in the
        // cleanup does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void edit_city(const std::function<void(json&)>& change) {
        std::ifstream in(dir_ / "city.json", std::ios::binary);
        json city = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        // Closed before the same path is opened again for writing.
        in.close();
        change(city);
        std::ofstream(dir_ / "city.json", std::ios::binary | std::ios::trunc) << city.dump(2);
    }
    fs::path dir_;
};

// Returns a reference into the document, so an assignment through it changes what edit_city writes
// back. On a mutable document, operator[] adds a missing key instead of failing.
json& zone(json& city, int index) {
    return city["conversionZones"][static_cast<std::size_t>(index)];
}

TEST_P(ZoneBroken, NamesTheFileTheZoneAndTheFault) {
    const ZoneBreakage& b = GetParam();
    edit_city(b.change);
    try {
        ContentLoader::load(dir_);
        // Reached only when the load succeeds. FAIL returns from the test and does not throw, so
        // the handler below cannot swallow it.
        FAIL() << "the content loaded without an error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "city.json");
        EXPECT_EQ(e.field(), b.field);
        EXPECT_THAT(e.problem(), HasSubstr(b.problem));
    }
}

const ZoneBreakage kZoneBreakages[] = {
    {"OverTheBuildingsOfDowntown",
     [](json& c) {
         // The minimum stays below the maximum on both axes, so the rectangle itself is well
         // formed and only its place is wrong.
         zone(c, 0)["area"] = {{"minX", -100}, {"maxX", -40}, {"minZ", -100}, {"maxZ", -40}};
     },
     "conversionZones[0].area", "not inside one open district"},
    {"SpillingOutOfItsDistrict", [](json& c) { zone(c, 2)["area"]["maxX"] = 90; },
     "conversionZones[2].area", "not inside one open district"},
    {"TooLowToMeetTheJet", [](json& c) { zone(c, 1)["height"] = 2; }, "conversionZones[1].height",
     ""},
    {"TwoZonesOneName", [](json& c) { zone(c, 3)["id"] = zone(c, 0)["id"]; },
     "conversionZones[3].id", "duplicate zone"},
    {"AnUnknownField", [](json& c) { zone(c, 0)["speed"] = 5; }, "conversionZones[0].speed", ""},
};

INSTANTIATE_TEST_SUITE_P(ContentCity, ZoneBroken, testing::ValuesIn(kZoneBreakages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
