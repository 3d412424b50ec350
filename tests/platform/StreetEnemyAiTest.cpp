// The enemy package's default mind, fed senses by hand: what it notices, how it gets about
// the streets, when it shoots and when it gives up.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/Random.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "platform/enemyai/StreetEnemyAi.hpp"

namespace platform {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Three street lines each way (-60, 0, 60), 12 m wide; the lots between are buildings.
std::shared_ptr<const StreetMap> streets_only() {
    auto m = std::make_shared<StreetMap>();
    m->size = 120.0f;
    m->block_size = 60.0f;
    m->street_width = 12.0f;
    return m;
}

// The same grid, with the north-east block an open square.
std::shared_ptr<const StreetMap> with_square() {
    auto m = std::make_shared<StreetMap>(*streets_only());
    m->walkable = [](float x, float z) { return x > 0 && x < 60 && z > 0 && z < 60; };
    return m;
}

EnemySenses sense(const glm::vec3& at, const glm::vec3& target, bool visible, bool attacked = false,
                  glm::vec3 forward = {0, 0, 1}) {
    EnemySenses s;
    s.position = at;
    s.forward = forward;
    s.delta_time = kDt;
    s.has_target = true;
    s.target = target;
    s.target_visible = visible;
    s.attacked = attacked;
    return s;
}

class StreetEnemyAiTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Random::seed(5); }
    EnemyAiSettings settings;
};

TEST_F(StreetEnemyAiTest, ItNoticesWhatItSeesInRangeOrWhatShotIt) {
    struct Case {
        const char* what;
        float distance;
        bool visible;
        bool attacked;
        bool has_target;
        EnemyMood mood;
    };
    const Case cases[] = {
        {"seen near", 20.0f, true, false, true, EnemyMood::Alerted},
        {"seen at the edge of sight", 45.0f, true, false, true, EnemyMood::Alerted},
        {"seen too far", 60.0f, true, false, true, EnemyMood::Patrol},
        {"near but hidden", 10.0f, false, false, true, EnemyMood::Patrol},
        {"shot while hidden", 80.0f, false, true, true, EnemyMood::Alerted},
        {"shot with nobody about", 10.0f, false, true, false, EnemyMood::Patrol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreetEnemyAi ai(settings, streets_only(), {0, 0, -30});
        EnemySenses s = sense({0, 0, -30}, {0, 0, -30 + c.distance}, c.visible, c.attacked);
        s.has_target = c.has_target;
        const EnemyOrders o = ai.think(s);
        EXPECT_EQ(ai.mood(), c.mood);
        if (c.mood == EnemyMood::Alerted) {
            EXPECT_EQ(glm::length(o.move), 0.0f);  // it stops and turns first
            EXPECT_FALSE(o.fire);
        }
    }
}

// After the reaction time: fire from where it stands when in range, else run after them.
TEST_F(StreetEnemyAiTest, AfterTheReactionItAttacksInRangeAndChasesBeyond) {
    for (const float distance : {20.0f, 40.0f}) {
        SCOPED_TRACE(distance);
        StreetEnemyAi ai(settings, streets_only(), {0, 0, -30});
        const glm::vec3 at(0, 0, -30);
        const int frames = static_cast<int>(settings.reaction_time / kDt) + 2;
        for (int i = 0; i < frames; ++i) ai.think(sense(at, at + glm::vec3(0, 0, distance), true));
        EXPECT_EQ(ai.mood(),
                  distance <= settings.attack_range ? EnemyMood::Attack : EnemyMood::Chase);
    }
}

TEST_F(StreetEnemyAiTest, ItFiresOnlyWithItsAimOnThePlayer) {
    struct Case {
        glm::vec3 forward;
        bool fires;
    };
    for (const Case c : {Case{{0, 0, 1}, true}, Case{{0.1f, 0, 1}, true}, Case{{1, 0, 1}, false},
                         Case{{1, 0, 0}, false}}) {
        StreetEnemyAi ai(settings, streets_only(), {0, 0, -30});
        const glm::vec3 at(0, 0, -30);
        const glm::vec3 robot = at + glm::vec3(0, 0, 15);
        EnemyOrders o;
        for (int i = 0; i < 60; ++i)
            o = ai.think(sense(at, robot, true, false, glm::normalize(c.forward)));
        ASSERT_EQ(ai.mood(), EnemyMood::Attack);
        EXPECT_EQ(o.fire, c.fires);
        EXPECT_NEAR(o.face.z, 1.0f, 1e-4f);  // turns to the player either way
    }
}

// From a street to a goal behind the buildings: corner to corner, every leg on the street.
TEST_F(StreetEnemyAiTest, TheRouteHopsCornersAlongTheStreets) {
    StreetEnemyAi ai(settings, streets_only(), {-60, 0, -30});
    const auto map = streets_only();
    const glm::vec3 goal(30, 0, 60);
    glm::vec3 at(-60, 0, -30);
    int legs = 0;
    while (glm::distance(at, goal) > 0.01f && legs < 10) {
        const glm::vec3 next = ai.route_toward(at, goal);
        EXPECT_TRUE(map->clear_line(at, next)) << "leg " << legs;
        at = next;
        ++legs;
    }
    EXPECT_LT(legs, 10);
    EXPECT_EQ(at, goal);
}

// The same grid with its four blocks built up, as a navigation mesh: the chase takes the
// mesh's bends round the buildings, each leg on the street, and arrives in a few legs.
TEST_F(StreetEnemyAiTest, WithANavigationMeshTheChaseTakesItsBendsRoundTheBuildings) {
    auto map = std::make_shared<StreetMap>(*streets_only());
    engine::NavMeshInput in;
    const float h = 66.0f;
    const glm::vec3 a(-h, 0, -h), b(h, 0, -h), c(h, 0, h), d(-h, 0, h);
    in.triangles = {a, c, b, a, d, c};
    for (float x : {-54.0f, 6.0f}) {
        for (float z : {-54.0f, 6.0f}) in.obstacles.push_back({{x, 0, z}, {x + 48.0f, 20.0f, z + 48.0f}});
    }
    map->ground = std::make_shared<const engine::NavMesh>(in);
    StreetEnemyAi ai(settings, map, {-60, 0, -30});
    const glm::vec3 goal(30, 0, 60);
    glm::vec3 at(-60, 0, -30);
    int legs = 0;
    float walked = 0.0f;
    while (glm::distance(at, goal) > 1.0f && legs < 10) {
        const glm::vec3 next = ai.route_toward(at, goal);
        EXPECT_TRUE(map->clear_line(at, next)) << "leg " << legs << " to " << next.x << " " << next.z;
        EXPECT_GT(glm::distance(at, next), 1.0f) << "a route that does not move";
        walked += glm::distance(at, next);
        at = next;
        ++legs;
    }
    EXPECT_LE(legs, 5);
    EXPECT_LT(glm::distance(at, goal), 1.0f);
    // Corner to corner along the street centres is 180 m; the mesh cuts across the crossings.
    EXPECT_LT(walked, 170.0f);
}

TEST_F(StreetEnemyAiTest, OpenGroundIsCrossedInAStraightLine) {
    StreetEnemyAi ai(settings, with_square(), {10, 0, 10});
    EXPECT_EQ(ai.route_toward({10, 0, 10}, {50, 0, 50}), glm::vec3(50, 0, 50));
    StreetEnemyAi boxed(settings, streets_only(), {10, 0, 0});
    EXPECT_NE(boxed.route_toward({10, 0, 0}, {50, 0, 50}), glm::vec3(50, 0, 50));
}

// Out of sight for long enough the chase becomes a search where they were last seen, then
// the beat round its post again.
TEST_F(StreetEnemyAiTest, ALostPlayerIsSearchedForThenForgotten) {
    StreetEnemyAi ai(settings, streets_only(), {0, 0, -30});
    glm::vec3 at(0, 0, -30);
    const glm::vec3 seen(0, 0, 10);  // in sight, out of range
    for (int i = 0; i < 60; ++i) ai.think(sense(at, seen, true));
    ASSERT_EQ(ai.mood(), EnemyMood::Chase);
    bool searched = false;
    for (int i = 0; i < 60 * 40 && ai.mood() != EnemyMood::Patrol && ai.mood() != EnemyMood::Idle;
         ++i) {
        const EnemyOrders o = ai.think(sense(at, glm::vec3(500, 0, 500), false));
        at += o.move * kDt;
        searched |= ai.mood() == EnemyMood::Search;
    }
    EXPECT_TRUE(searched);
    EXPECT_TRUE(ai.mood() == EnemyMood::Patrol || ai.mood() == EnemyMood::Idle);
    EXPECT_EQ(ai.last_seen(), seen);
}

// A long beat never leaves the streets nor wanders more than its blocks from its post.
TEST_F(StreetEnemyAiTest, APatrolKeepsToTheStreetsNearItsPost) {
    settings.patrol_blocks = 1;
    auto map = std::make_shared<StreetMap>();
    map->size = 600.0f;
    map->block_size = 60.0f;
    map->street_width = 12.0f;
    StreetEnemyAi ai(settings, map, {-40, 0, 0});  // its corner is (-60, 0)
    glm::vec3 at(-40, 0, 0);
    EnemySenses s = sense(at, {}, false);
    s.has_target = false;
    float farthest = 0.0f;
    for (int i = 0; i < 60 * 300; ++i) {
        s.position = at;
        const EnemyOrders o = ai.think(s);
        at += o.move * kDt;
        ASSERT_TRUE(map->can_walk(at.x, at.z)) << "frame " << i;
        farthest = std::max({farthest, std::abs(at.x - -60.0f), std::abs(at.z)});
    }
    EXPECT_LE(farthest, 60.0f + 1.0f);
    EXPECT_GT(farthest, 30.0f);  // it does walk its beat
}

}  // namespace
}  // namespace platform
