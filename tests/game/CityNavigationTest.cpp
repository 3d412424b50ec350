// The navigation mesh's cache key names the plan's building layout: equal plans share a mesh,
// and every change that moves, adds or reshapes a building gives a new key.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scenes/CityNavigation.hpp"
#include "scenes/ContentLoader.hpp"

namespace velmaro {
namespace {

TEST(CityNavigation, TheKeyFollowsEveryChangeToWhereBuildingsStand) {
    const Content content = ContentLoader::load(ContentLoader::default_directory());
    const City& plan = content.city;
    // The changes below index the first district and landmark and pop the last, which is undefined
    // on an empty vector, so an empty plan has to stop the test here.
    ASSERT_FALSE(plan.districts.empty());
    ASSERT_FALSE(plan.landmarks.empty());
    const std::string key = CityNavigation::key(plan);
    // A copy has the same values at another address, so the key must come from the plan's contents
    // and not from which object holds them.
    EXPECT_EQ(CityNavigation::key(City(plan)), key);

    struct Change {
        const char* what;
        std::function<void(City&)> apply;
        // True where the edit must give a new key, false where the key must stay as it was.
        bool moves_buildings;
    };
    const std::vector<Change> changes = {
        {"size", [](City& c) { c.size += c.block_size; }, true},
        {"block size", [](City& c) { c.block_size += 1.0f; }, true},
        {"street width", [](City& c) { c.street_width += 1.0f; }, true},
        {"a district's area", [](City& c) { c.districts[0].area.max_x += c.block_size; }, true},
        {"a district opened", [](City& c) { c.districts[0].open = !c.districts[0].open; }, true},
        {"a district's heights", [](City& c) { c.districts[0].max_height += 5.0f; }, true},
        {"the filler's heights", [](City& c) { c.filler.min_height += 1.0f; }, true},
        {"a district fewer", [](City& c) { c.districts.pop_back(); }, true},
        {"a landmark's footprint", [](City& c) { c.landmarks[0].footprint.min_z -= 2.0f; }, true},
        {"a landmark's height", [](City& c) { c.landmarks[0].height += 3.0f; }, true},
        {"a landmark fewer", [](City& c) { c.landmarks.pop_back(); }, true},
        {"a district's name", [](City& c) { c.districts[0].name += " (renamed)"; }, false},
        {"the hospital pad", [](City& c) { c.hospital_pad.radius += 1.0f; }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Each change starts from a fresh copy of the shipped plan, so edits don't pile up and a
        // new key can be put down to one change.
        City changed = plan;
        change.apply(changed);
        // One comparison checks both directions: a missed change would let a stale mesh be reused,
        // and a needless new key would stop equal layouts from sharing one.
        EXPECT_EQ(CityNavigation::key(changed) != key, change.moves_buildings);
        // A change the key ignores must leave the mesh's input as it was.
        if (!change.moves_buildings) {
            const auto before = CityNavigation::input(plan).obstacles;
            const auto after = CityNavigation::input(changed).obstacles;
            ASSERT_EQ(after.size(), before.size());
            // Obstacles are paired by index and compared exactly, so their order must hold as well
            // as their boxes.
            for (std::size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].min, before[i].min);
                EXPECT_EQ(after[i].max, before[i].max);
            }
        }
    }
}

}  // namespace
}  // namespace velmaro
