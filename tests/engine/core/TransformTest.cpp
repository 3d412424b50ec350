// Transforms and the object tree: world values derived through parents, the +z-forward
// convention, euler angles in degrees, reparenting and path lookup.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>
#include <string>
#include <vector>

#include "engine/EngineTestKit.hpp"

namespace engine_test {
namespace {

::testing::AssertionResult near(const glm::vec3& got, const glm::vec3& want, float eps = 1e-4f) {
    if (glm::distance(got, want) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << glm::to_string(got) << " is not near " << glm::to_string(want);
}

// The same rotation whatever the sign of the quaternion.
::testing::AssertionResult same_rotation(const glm::quat& got, const glm::quat& want) {
    if (std::abs(glm::dot(got, want)) >= 1.0f - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << glm::to_string(got) << " is not the rotation " << glm::to_string(want);
}

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

class TransformTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene&) {});
    }
    engine::GameObject& make(const char* name, engine::GameObject* parent = nullptr) {
        return scene().create_object(name, parent);
    }
};

TEST_F(TransformTest, NewObjectSitsAtTheOriginFacingPlusZ) {
    engine::Transform& t = make("o").transform();
    EXPECT_TRUE(near(t.position(), {0, 0, 0}));
    EXPECT_TRUE(same_rotation(t.rotation(), glm::quat(1, 0, 0, 0)));
    EXPECT_TRUE(near(t.forward(), {0, 0, 1}));
    EXPECT_TRUE(near(t.right(), {1, 0, 0}));
    EXPECT_TRUE(near(t.up(), {0, 1, 0}));
    EXPECT_TRUE(near(t.lossy_scale(), {1, 1, 1}));
    EXPECT_TRUE(near(t.euler_angles(), {0, 0, 0}));
}

struct EulerCase {
    glm::vec3 degrees;
    glm::vec3 forward;
    glm::vec3 right;
};

TEST_F(TransformTest, EulerAnglesInDegreesRoundTripAndTurnTheAxes) {
    const float h = std::sqrt(0.5f);
    const std::vector<EulerCase> cases = {
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},                       // yaw right
        {{0, -45, 0}, {-h, 0, h}, {h, 0, h}},                      // yaw left
        {{30, 0, 0}, {0, -0.5f, std::sqrt(3.0f) / 2}, {1, 0, 0}},  // pitch down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},                        // roll
        {{30, 45, 10}, {}, {}},
        {{-20, -170, 5}, {}, {}},
        {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(glm::to_string(c.degrees));
        engine::Transform& t = make("o").transform();
        t.set_euler_angles(c.degrees);
        glm::vec3 back = t.euler_angles();
        engine::Transform& again = make("again").transform();
        again.set_euler_angles(back);
        EXPECT_TRUE(same_rotation(again.rotation(), t.rotation()));
        if (std::abs(c.degrees.y) < 180.0f) {
            EXPECT_TRUE(near(back, c.degrees, 1e-3f));
        }
        if (glm::length(c.forward) > 0.0f) {
            EXPECT_TRUE(near(t.forward(), c.forward));
            EXPECT_TRUE(near(t.right(), c.right));
            EXPECT_TRUE(near(t.up(), glm::cross(c.forward, c.right)));
        }
    }
}

TEST_F(TransformTest, WorldValuesComeThroughEveryParent) {
    auto& base = make("base");
    base.transform().set_local_position({10, 0, 0});
    base.transform().set_local_rotation(yaw(90));
    base.transform().set_local_scale({2, 2, 2});
    auto& arm = make("arm", &base);
    arm.transform().set_local_position({0, 0, 1});
    auto& hand = make("hand", &arm);
    hand.transform().set_local_position({0, 1, 0});
    hand.transform().set_local_rotation(yaw(90));

    EXPECT_TRUE(near(arm.transform().position(), {12, 0, 0}));  // 2 along the turned +z
    EXPECT_TRUE(near(hand.transform().position(), {12, 2, 0}));
    EXPECT_TRUE(same_rotation(hand.transform().rotation(), yaw(180)));
    EXPECT_TRUE(near(hand.transform().forward(), {0, 0, -1}));
    EXPECT_TRUE(near(hand.transform().lossy_scale(), {2, 2, 2}));
    glm::vec4 origin = hand.transform().world_matrix() * glm::vec4(0, 0, 0, 1);
    EXPECT_TRUE(near(glm::vec3(origin), {12, 2, 0}));

    // Setting world values under the parents writes the matching local ones.
    hand.transform().set_position({0, 0, 0});
    EXPECT_TRUE(near(hand.transform().position(), {0, 0, 0}));
    hand.transform().set_rotation(yaw(0));
    EXPECT_TRUE(same_rotation(hand.transform().rotation(), glm::quat(1, 0, 0, 0)));
    EXPECT_TRUE(same_rotation(hand.transform().local_rotation(), yaw(-90)));
    hand.transform().translate({1, 0, 0});
    EXPECT_TRUE(near(hand.transform().position(), {1, 0, 0}));
}

// The world matrix is glm's own composition to the bit (signed zeros too): recorded runs
// replay positions worked out through it.
TEST_F(TransformTest, WorldMatricesAreGlmsCompositionBitForBit) {
    struct Placement {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    const Placement placements[] = {
        {{-0.0f, 0.0f, -0.0f}, glm::quat(1, -0.0f, 0.0f, -0.0f), {1, 1, 1}},
        {{10.3f, -2.7f, 1e-7f}, glm::normalize(glm::quat(0.3f, -0.5f, 0.7f, 0.1f)), {2, 0.5f, 3}},
        {{-4812.125f, 33.3f, 7e5f}, yaw(37.0f), {-1, 1, 1e-3f}},
        {{0.1f, 0.2f, 0.3f}, glm::normalize(glm::quat(-0.9f, 0.01f, -0.02f, 0.4f)), {1, 1, 1}},
    };
    const auto local = [](const Placement& p) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position);
        m *= glm::mat4_cast(p.rotation);
        return glm::scale(m, p.scale);
    };
    for (const Placement& outer : placements) {
        for (const Placement& inner : placements) {
            auto& parent = make("parent");
            auto& child = make("child", &parent);
            parent.transform().set_local_position(outer.position);
            parent.transform().set_local_rotation(outer.rotation);
            parent.transform().set_local_scale(outer.scale);
            child.transform().set_local_position(inner.position);
            child.transform().set_local_rotation(inner.rotation);
            child.transform().set_local_scale(inner.scale);
            const glm::mat4 want = local(outer) * local(inner);
            const glm::mat4& got = child.transform().world_matrix();
            EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0)
                << glm::to_string(got) << " is not " << glm::to_string(want);
        }
    }
}

// World values are kept between reads; every change above a child must still reach it.
TEST_F(TransformTest, AChildReadBeforeItsParentsMoveSeesTheMove) {
    auto& base = make("base");
    auto& arm = make("arm", &base);
    arm.transform().set_local_position({0, 0, 1});
    auto& hand = make("hand", &arm);
    hand.transform().set_local_position({0, 1, 0});
    ASSERT_TRUE(near(hand.transform().position(), {0, 1, 1}));

    base.transform().set_local_position({10, 0, 0});  // the grandparent moves
    EXPECT_TRUE(near(hand.transform().position(), {10, 1, 1}));
    arm.transform().set_local_rotation(yaw(90));  // the parent turns
    EXPECT_TRUE(near(hand.transform().position(), {10, 1, 1}));
    EXPECT_TRUE(near(hand.transform().forward(), {1, 0, 0}));
    base.transform().set_local_scale({3, 3, 3});  // the grandparent grows
    EXPECT_TRUE(near(hand.transform().position(), {10, 3, 3}));
    EXPECT_TRUE(near(hand.transform().lossy_scale(), {3, 3, 3}));

    // Read only the parent in between: the child must not take the parent's fresh values
    // for ones it already had.
    base.transform().set_local_position({0, 0, 0});
    EXPECT_TRUE(near(arm.transform().position(), {0, 0, 3}));
    EXPECT_TRUE(near(hand.transform().position(), {0, 3, 3}));

    // A new parent where the old one stood in the tree.
    auto& other = make("other");
    other.transform().set_local_position({0, -5, 0});
    hand.set_parent(&other, false);
    EXPECT_TRUE(near(hand.transform().position(), {0, -4, 0}));
}

// Placing a child in world values goes through its parent's inverse, kept until the parent
// or one above it changes: each placement after a change must land where it was asked.
TEST_F(TransformTest, WorldPlacementsFollowEveryChangeAbove) {
    auto& base = make("base");
    auto& group = make("group", &base);
    auto& walker = make("walker", &group);
    group.transform().set_local_position({5, 0, 0});
    const glm::vec3 spots[] = {{1, 2, 3}, {-4, 0, 8}, {0, 0, 0}, {7, 1, -2}};
    const auto changes = std::vector<std::function<void()>>{
        [&] {
            group.transform().set_local_position({-3, 1, 2});
        },
        [&] { base.transform().set_local_rotation(yaw(90)); },
        [&] {
            base.transform().set_local_scale({2, 2, 2});
        },
        [&] { walker.set_parent(&base, false); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        walker.transform().set_position(spots[i]);
        EXPECT_TRUE(near(walker.transform().position(), spots[i])) << "before change " << i;
        changes[i]();
        walker.transform().set_position(spots[(i + 1) % 4]);
        EXPECT_TRUE(near(walker.transform().position(), spots[(i + 1) % 4]))
            << "after change " << i;
    }
}

// The version the physics compares: reads and writes of the same value leave it, any change
// at or above an object (a move, a new parent) advances it for the whole subtree below.
TEST_F(TransformTest, TheVersionAdvancesForEveryChangeAtOrAboveAndOnlyThen) {
    auto& base = make("base");
    auto& arm = make("arm", &base);
    auto& hand = make("hand", &arm);
    auto& other = make("other");
    auto versions = [&] {
        std::vector<std::uint64_t> v;
        for (auto* o : {&base, &arm, &hand, &other}) v.push_back(o->transform().version());
        return v;
    };
    hand.transform().position();
    const auto before = versions();
    hand.transform().set_local_position(hand.transform().local_position());  // the same value
    base.transform().position();
    EXPECT_EQ(versions(), before);

    base.transform().set_local_position({1, 0, 0});  // twice before any read: still advances
    base.transform().set_local_position({2, 0, 0});
    auto after = versions();
    for (int i = 0; i < 3; ++i) EXPECT_NE(after[i], before[i]) << i;
    EXPECT_EQ(after[3], before[3]);
    EXPECT_TRUE(near(hand.transform().position(), {2, 0, 0}));

    const auto read = versions();
    hand.set_parent(&other, false);
    EXPECT_NE(hand.transform().version(), read[2]);
    EXPECT_EQ(arm.transform().version(), read[1]);
    EXPECT_TRUE(near(hand.transform().position(), {0, 0, 0}));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    engine::Transform& t = make("eye").transform();
    t.set_local_position({1, 0, 1});
    t.look_at({6, 0, 6});
    EXPECT_TRUE(near(t.forward(), glm::normalize(glm::vec3(1, 0, 1))));
    EXPECT_TRUE(near(t.up(), {0, 1, 0}));
    t.look_at({1, 10, 1});  // straight up
    EXPECT_TRUE(near(t.forward(), {0, 1, 0}));
    glm::quat before = t.rotation();
    t.look_at(t.position());  // no direction: unchanged
    EXPECT_TRUE(same_rotation(t.rotation(), before));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOrTheLocalOneOnRequest) {
    auto& from = make("from");
    from.transform().set_local_position({5, 0, 0});
    auto& to = make("to");
    to.transform().set_local_position({0, 0, 5});
    to.transform().set_local_rotation(yaw(90));
    auto& item = make("item", &from);
    item.transform().set_local_position({1, 0, 0});

    item.set_parent(&to);
    EXPECT_TRUE(near(item.transform().position(), {6, 0, 0}));
    EXPECT_TRUE(same_rotation(item.transform().rotation(), glm::quat(1, 0, 0, 0)));
    EXPECT_EQ(item.parent(), &to);
    EXPECT_EQ(from.child_count(), 0u);

    item.set_parent(&from, false);
    EXPECT_TRUE(
        near(item.transform().position(), item.transform().local_position() + glm::vec3(5, 0, 0)));
    item.set_parent(nullptr);
    EXPECT_EQ(item.parent(), nullptr);
    EXPECT_TRUE(near(item.transform().local_position(), item.transform().position()));
}

TEST_F(TransformTest, TreeKeepsChildOrderAndFindsByPath) {
    auto& root = make("root");
    auto& a = make("a", &root);
    auto& b = make("b", &root);
    auto& leaf = make("leaf", &b);
    make("root");  // a second root of the same name
    EXPECT_EQ(root.child(0), &a);
    EXPECT_EQ(root.child(1), &b);
    EXPECT_EQ(root.child(2), nullptr);
    EXPECT_EQ(root.find("b/leaf"), &leaf);
    EXPECT_EQ(root.find("leaf"), nullptr);  // children only, not deeper
    EXPECT_EQ(scene().find("root/b/leaf"), &leaf);
    EXPECT_EQ(scene().find("root/none"), nullptr);
    EXPECT_EQ(leaf.path(), "root/b/leaf");

    // Inactive objects are found too.
    b.set_active(false);
    EXPECT_EQ(scene().find("root/b/leaf"), &leaf);

    // No cycles: a node cannot move under its own descendant, nor under itself.
    root.set_parent(&leaf);
    root.set_parent(&root);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(leaf.parent(), &b);

    a.set_parent(&b);
    EXPECT_THAT(b.children(), ::testing::ElementsAre(&leaf, &a));
    EXPECT_EQ(root.child_count(), 1u);
}

}  // namespace
}  // namespace engine_test
