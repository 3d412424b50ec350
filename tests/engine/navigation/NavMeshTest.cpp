// The navigation mesh: routes round solid boxes, reach what can be reached, and the cache
// builds a mesh once per name.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/core/Log.hpp"
#include "engine/navigation/NavMesh.hpp"

namespace {

// A 60 m square of ground with a wall across its middle, open only at the +x end.
engine::NavMeshInput walled_yard() {
    engine::NavMeshInput in;
    const float h = 30.0f;
    const glm::vec3 a(-h, 0, -h), b(h, 0, -h), c(h, 0, h), d(-h, 0, h);
    in.triangles = {a, c, b, a, d, c};
    in.obstacles.push_back({{-30.0f, 0.0f, -1.0f}, {20.0f, 10.0f, 1.0f}});
    return in;
}

float length_of(const std::vector<glm::vec3>& route, glm::vec3 from) {
    float total = 0.0f;
    for (const glm::vec3& p : route) {
        total += glm::distance(from, p);
        from = p;
    }
    return total;
}

TEST(NavMesh, RoutesGoRoundTheWallThroughTheGap) {
    const engine::NavMesh mesh(walled_yard());
    const glm::vec3 from(-20, 0, -10), to(-20, 0, 10);
    const auto route = mesh.route(from, to);
    ASSERT_GE(route.size(), 3u);
    EXPECT_LT(glm::distance(route.back(), to), 1.0f);
    // The way round passes the gap beyond x = 20, so it is far longer than the 20 m across.
    bool through_gap = false;
    for (const glm::vec3& p : route) through_gap = through_gap || p.x > 20.0f;
    EXPECT_TRUE(through_gap);
    EXPECT_GT(length_of(route, from), 80.0f);
}

TEST(NavMesh, OpenGroundIsOneStraightLeg) {
    const engine::NavMesh mesh(walled_yard());
    const auto route = mesh.route({-20, 0, 10}, {10, 0, 20});
    ASSERT_EQ(route.size(), 2u);
    EXPECT_LT(glm::distance(route.back(), glm::vec3(10, 0, 20)), 1.0f);
}

TEST(NavMesh, AGoalInsideAnObstacleEndsAtTheNearestGround) {
    const engine::NavMesh mesh(walled_yard());
    const auto route = mesh.route({-20, 0, -10}, {0, 5, 0});
    ASSERT_FALSE(route.empty());
    EXPECT_GT(std::abs(route.back().z), 1.5f);  // kept off the wall by the walker's radius
    EXPECT_LT(glm::distance(glm::vec3(route.back().x, 0, 0), glm::vec3(0, 0, 0)), 3.0f);
    EXPECT_TRUE(mesh.nearest({-20, 0, -10}).has_value());
}

TEST(NavMesh, AStartOffTheMeshHasNoRoute) {
    const engine::NavMesh mesh(walled_yard());
    EXPECT_TRUE(mesh.route({500, 0, 500}, {0, 0, 10}).empty());
}

TEST(NavMesh, BrokenGroundIsRefused) {
    engine::NavMeshInput in = walled_yard();
    in.triangles.pop_back();
    EXPECT_THROW(engine::NavMesh{in}, std::invalid_argument);
    in.triangles.clear();
    EXPECT_THROW(engine::NavMesh{in}, std::invalid_argument);
}

TEST(NavMesh, TheCacheBuildsEachNameOnce) {
    engine::NavMesh::clear_cache();
    int made = 0;
    auto make = [&] {
        ++made;
        return walled_yard();
    };
    auto first = engine::NavMesh::cached("yard", make);
    auto again = engine::NavMesh::cached("yard", make);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(made, 1);
    auto other = engine::NavMesh::cached("yard-2", make);
    EXPECT_NE(other.get(), first.get());
    EXPECT_EQ(engine::NavMesh::builds(), 2u);
    // A failed build caches nothing.
    EXPECT_THROW(engine::NavMesh::cached("broken", [] { return engine::NavMeshInput{}; }),
                 std::invalid_argument);
    EXPECT_EQ(engine::NavMesh::builds(), 2u);
    engine::NavMesh::clear_cache();
}

TEST(NavMesh, AKeptMeshBuiltInTheBackgroundRoutesAsOneBuiltAtOnce) {
    engine::NavMesh::clear_cache();
    const auto kept = engine::NavMesh::cached("yard", walled_yard);
    const engine::NavMesh now(walled_yard());
    const glm::vec3 from(-20, 0, -10), to(-20, 0, 10);
    EXPECT_EQ(kept->route(from, to), now.route(from, to));
    EXPECT_TRUE(kept->ready());
    EXPECT_TRUE(kept->failure().empty());
    EXPECT_EQ(kept->polygon_count(), now.polygon_count());
    engine::NavMesh::clear_cache();
}

// Ground too wide for one mesh: built at once it throws; kept, the level still loads, the
// mesh routes nowhere and says why once, and asking again builds nothing.
TEST(NavMesh, GroundTooWideForOneMeshIsRefusedWithANote) {
    engine::NavMesh::clear_cache();
    auto wide = [] {
        engine::NavMeshInput in = walled_yard();
        for (glm::vec3& p : in.triangles) p *= 120.0f;  // 7.2 km across at 1 m cells
        return in;
    };
    EXPECT_THROW(engine::NavMesh{wide()}, std::runtime_error);
    std::vector<std::string> lines;
    const auto listening =
        engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    const auto kept = engine::NavMesh::cached("wide", wide);
    EXPECT_TRUE(kept->route({-20, 0, -10}, {-20, 0, 10}).empty());
    EXPECT_FALSE(kept->nearest({-20, 0, -10}).has_value());
    EXPECT_FALSE(kept->ready());
    EXPECT_NE(kept->failure().find("cells, more than one mesh covers"), std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(kept->failure()), std::string::npos);
    EXPECT_EQ(engine::NavMesh::cached("wide", wide).get(), kept.get());
    EXPECT_EQ(engine::NavMesh::builds(), 1u);
    engine::NavMesh::clear_cache();
}

}  // namespace
