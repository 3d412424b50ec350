// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "desktop/render/AnimatedTestAsset.hpp"
#include "desktop/render/ClipSampler.hpp"

namespace {

using velmaro::desktop::ClipLayer;
using velmaro::desktop::ClipSampler;
using velmaro::desktop::NodePose;
namespace fixture = animated_test_asset;

glm::vec3 position(const std::vector<glm::mat4>& nodes, int node) {
    return glm::vec3(nodes[static_cast<std::size_t>(node)][3]);
}

void expect_near(glm::vec3 got, glm::vec3 want, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// q and -q are the same turn.
float degrees_about_z(glm::quat q) {
    if (q.w < 0.0f) q = -q;
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

class ClipSamplerTest : public ::testing::Test {
protected:
    std::vector<glm::mat4> placed(const std::vector<ClipLayer>& layers) {
        std::vector<NodePose> pose;
        ClipSampler::blend(layers, ClipSampler::rest_pose(asset), pose);
        std::vector<glm::mat4> nodes;
        ClipSampler::node_matrices(asset, pose, nodes);
        return nodes;
    }
    std::vector<glm::mat4> sampled(const char* clip, float seconds, bool loop) {
        const float t = ClipSampler::clip_time(seconds, asset.clip(clip)->duration, loop);
        return placed({{asset.clip(clip), t, 1.0f}});
    }

    velmaro::desktop::ModelAsset asset = fixture::asset();
};

TEST_F(ClipSamplerTest, AClipPosesTheJointsItMovesAtTheTimeAsked) {
    using fixture::chest;
    using fixture::hips;
    using fixture::spine;
    using fixture::wing_left;
    const float half = std::sqrt(0.5f);
    struct Case {
        float seconds;
        bool loop;
        glm::vec3 hips, spine, chest;
        float wing_reach;  // the chest's size carries its wing out
    };
    // Hips slide 1 m/s along x; the spine bends 45 degrees a second about z, the short way
    // although the last key is the negated quaternion; the chest doubles from 1 s on (a step).
    const Case cases[] = {
        {0.0f, false, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, 1.0f},
        {0.99f, false, {0.99f, 1, 0}, {0.99f, 2, 0}, {0.99f - 0.701531f, 2.712639f, 0}, 1.0f},
        {1.0f, false, {1, 1, 0}, {1, 2, 0}, {1 - half, 2 + half, 0}, 2.0f},
        {3.0f, true, {1, 1, 0}, {1, 2, 0}, {1 - half, 2 + half, 0}, 2.0f},  // round again
        {3.0f, false, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, 2.0f},               // held at the end
        {-1.0f, false, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, 1.0f},              // held at the start
    };
    for (const Case& c : cases) {
        const std::string what =
            "at " + std::to_string(c.seconds) + (c.loop ? " s, looping" : " s, clamped");
        const std::vector<glm::mat4> nodes = sampled("sway", c.seconds, c.loop);
        expect_near(position(nodes, hips), c.hips, what + ": hips");
        expect_near(position(nodes, spine), c.spine, what + ": spine");
        expect_near(position(nodes, chest), c.chest, what + ": chest");
        EXPECT_NEAR(glm::length(position(nodes, wing_left) - position(nodes, chest)), c.wing_reach,
                    1e-4f)
            << what;
    }
    // At its end the spine lies along -x, so the doubled chest carries the wing straight up.
    expect_near(position(sampled("sway", 2.0f, false), wing_left), {1, 4, 0}, "wing at the end");
}

TEST_F(ClipSamplerTest, BlendedClipsMeetInTheWeightedMean) {
    // sway at its end (hips at x 2, spine a quarter turn, chest doubled) one part to three of
    // lift (hips 2 m forward, all else at rest). Weights need not add up to one.
    std::vector<NodePose> pose;
    const std::vector<ClipLayer> layers = {{asset.clip("sway"), 2.0f, 1.0f},
                                           {asset.clip("lift"), 0.5f, 3.0f}};
    ClipSampler::blend(layers, ClipSampler::rest_pose(asset), pose);
    expect_near(pose[fixture::hips].translation, {0.5f, 1.0f, 1.5f}, "hips");
    // nlerp of a quarter turn and none, 1:3: tan(half angle) = sin 45 / (3 + cos 45).
    const float expected =
        glm::degrees(2.0f * std::atan(std::sqrt(0.5f) / (3.0f + std::sqrt(0.5f))));
    EXPECT_NEAR(degrees_about_z(pose[fixture::spine].rotation), expected, 1e-3f);
    EXPECT_NEAR(expected, 21.6f, 0.01f);
    EXPECT_NEAR(glm::length(pose[fixture::spine].rotation), 1.0f, 1e-5f);
    // lift does not move the chest: in it the chest has its rest size.
    expect_near(pose[fixture::chest].scale, glm::vec3(1.25f), "chest");
    // Nothing moves the wing: it keeps its rest transform exactly.
    expect_near(pose[fixture::wing_left].translation, {1, 0, 0}, "wing");
    EXPECT_FLOAT_EQ(pose[fixture::wing_left].rotation.w, 1.0f);
}

TEST_F(ClipSamplerTest, TheSkinPaletteCarriesBindPosePointsWithTheirJoints) {
    std::vector<glm::mat4> palette;
    ClipSampler::skin_matrices(asset.skin, sampled("sway", 0.0f, false), palette);
    ASSERT_EQ(palette.size(), 3u);
    for (const glm::mat4& m : palette)  // at rest every joint is where it was bound
        expect_near(glm::vec3(m * glm::vec4(0.3f, 2.5f, -0.4f, 1.0f)), {0.3f, 2.5f, -0.4f}, "rest");
    ClipSampler::skin_matrices(asset.skin, sampled("sway", 2.0f, false), palette);
    // A point 1 m above the chest in the bind pose: the chest now sits at (1, 2, 0), turned a
    // quarter about z and doubled, so the point lies 2 m towards -x from it.
    expect_near(glm::vec3(palette[2] * glm::vec4(0, 4, 0, 1)), {-1, 2, 0}, "chest's point");
    // The hips only slid.
    expect_near(glm::vec3(palette[0] * glm::vec4(0, 1, 0, 1)), {2, 1, 0}, "hips' point");
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
