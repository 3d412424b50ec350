// The enemies' street grid: who counts as near, across cell borders and after moves, and
// that they come back in the order they joined whatever cells they stand in.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "CombatTestKit.hpp"
#include "combat/CrowdGrid.hpp"
#include "combat/EnemyController.hpp"

namespace velmaro {
namespace {

using namespace combat_test;

class CrowdGridTest : public CombatTest {
protected:
    std::vector<EnemyController*> enemies(int count) {
        std::vector<EnemyController*> made;
        load([&](engine::Scene& s) {
            for (int i = 0; i < count; ++i) {
                made.push_back(&s.create_object("Enemy").add_component<EnemyController>());
            }
        });
        return made;
    }
};

TEST_F(CrowdGridTest, NeighboursAcrossCellBordersComeInJoiningOrder) {
    const auto e = enemies(7);
    CrowdGrid grid;
    const float edge = CrowdGrid::kCellSize;
    // Joined in an order that differs from the order of their cells.
    grid.join(*e[0], 10, {edge + 0.1f, 0.0f, 0.0f});    // the next cell over in x
    grid.join(*e[1], 11, {edge - 0.1f, 0.0f, -0.1f});   // diagonal neighbour cell
    grid.join(*e[2], 12, {edge - 0.2f, 0.0f, 0.2f});    // the same cell as the asker
    grid.join(*e[3], 13, {-edge - 0.1f, 0.0f, 0.0f});   // two cells off in x
    grid.join(*e[4], 14, {edge * 3.5f, 0.0f, 0.0f});    // far off
    grid.join(*e[5], 9, {-0.1f, 0.0f, -0.1f});          // the column before, the row before
    grid.join(*e[6], 8, {edge + 0.1f, 0.0f, edge * 2.1f});  // the column after, two rows on
    const glm::vec3 asker{edge - 0.3f, 0.0f, 0.1f};
    EXPECT_EQ(grid.near(asker), (std::vector<EnemyController*>{e[5], e[0], e[1], e[2]}));
}

TEST_F(CrowdGridTest, MovesAndLeavesAreFollowed) {
    const auto e = enemies(3);
    CrowdGrid grid;
    CrowdGrid::Cell a = grid.join(*e[0], 1, {0.5f, 0.0f, 0.5f});
    CrowdGrid::Cell b = grid.join(*e[1], 2, {-40.0f, 0.0f, 7.0f});
    grid.join(*e[2], 3, {1.0f, 0.0f, 1.0f});
    EXPECT_EQ(grid.near({0.0f, 0.0f, 0.0f}), (std::vector<EnemyController*>{e[0], e[2]}));
    // The second walks over; the first walks away and comes back a step later in its order.
    b = grid.move(*e[1], b, {0.2f, 0.0f, -0.4f});
    a = grid.move(*e[0], a, {30.0f, 0.0f, 0.0f});
    EXPECT_EQ(grid.near({0.0f, 0.0f, 0.0f}), (std::vector<EnemyController*>{e[1], e[2]}));
    a = grid.move(*e[0], a, {-0.5f, 0.0f, 0.0f});
    EXPECT_EQ(grid.near({0.0f, 0.0f, 0.0f}), (std::vector<EnemyController*>{e[0], e[1], e[2]}));
    grid.leave(*e[1], b);
    EXPECT_EQ(grid.near({0.0f, 0.0f, 0.0f}), (std::vector<EnemyController*>{e[0], e[2]}));
    // A position gone bad files at the grid's edge instead of breaking it.
    a = grid.move(*e[0], a, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1e30f});
    EXPECT_EQ(grid.near({0.0f, 0.0f, 0.0f}), (std::vector<EnemyController*>{e[2]}));
    grid.leave(*e[0], a);
}

}  // namespace
}  // namespace velmaro
