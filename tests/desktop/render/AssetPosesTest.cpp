// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "desktop/render/AnimatedTestAsset.hpp"
#include "desktop/render/AssetPoses.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace {

using velmaro::desktop::AssetPoses;
using velmaro::desktop::ModelAsset;
using velmaro::desktop::PoseInput;

// Opens an empty scene for every test, so the only mesh renderers are those a test makes through
// walker. Posing and closing each frame is left to the test.
class AssetPosesTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene&) {});
    }
    engine::MeshRenderer& walker(const char* name) {
        return scene().create_object(name).add_component<engine::MeshRenderer>(
            "robot", std::vector<std::shared_ptr<engine::Material>>{});
    }
    // The same input serves both walkers, so a difference between their poses can come only from
    // how long each has been animated.
    static PoseInput walking() {
        PoseInput in;
        in.model = "robot";
        in.move_speed = 3.0f;
        return in;
    }
};

TEST_F(AssetPosesTest, EachRendererKeepsItsAnimatorUntilItIsNoLongerDrawn) {
    const ModelAsset asset = animated_test_asset::asset();
    engine::MeshRenderer& a = walker("A");
    engine::MeshRenderer& b = walker("B");
    AssetPoses poses;
    // A walks on for a second; B starts afresh half-way: their poses differ.
    for (int i = 0; i < 60; ++i) {
        poses.pose(a, asset, walking(), kFrame);
        if (i >= 30) poses.pose(b, asset, walking(), kFrame);
        poses.end_frame();
    }
    // Both were posed in the last frame closed, so both still count.
    EXPECT_EQ(poses.tracked(), 2u);
    // Each walker takes one more equal step here, 61 for A and 31 for B, which keeps the 30 steps
    // between them.
    const glm::mat4 a_chest = poses.pose(a, asset, walking(), kFrame).node_matrices()[2];
    const glm::mat4 b_chest = poses.pose(b, asset, walking(), kFrame).node_matrices()[2];
    // Column 3 is the position and column 0 the x axis, so a shift, a turn or a change of size is
    // enough to tell them apart.
    EXPECT_GT(glm::distance(a_chest[3], b_chest[3]) + glm::distance(a_chest[0], b_chest[0]), 1e-4f);
    poses.end_frame();

    // B not drawn for a frame is forgotten; A's renderer dying is too.
    poses.pose(a, asset, walking(), kFrame);
    poses.end_frame();
    EXPECT_EQ(poses.tracked(), 1u);
    // The reference a must not be used from here on.
    scene().destroy(a.game_object());
    frames(1);
    poses.end_frame();
    EXPECT_EQ(poses.tracked(), 0u);
}

}  // namespace

#endif
