// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/render/AnimatedTestAsset.hpp"
#include "desktop/render/AssetAnimator.hpp"

namespace {

using velmaro::desktop::AssetAnimator;
using velmaro::desktop::PoseInput;
namespace fixture = animated_test_asset;

constexpr float kFrame = 1.0f / 60.0f;

glm::vec3 position(const AssetAnimator& a, int node) {
    return glm::vec3(a.node_matrices()[static_cast<std::size_t>(node)][3]);
}

void expect_near(glm::vec3 got, glm::vec3 want, const std::string& what, float within = 1e-3f) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, want.x, within);
    EXPECT_NEAR(got.y, want.y, within);
    EXPECT_NEAR(got.z, want.z, within);
}

PoseInput walking(float speed) {
    PoseInput in;
    in.move_speed = speed;
    return in;
}

PoseInput as_model(const char* model) {
    PoseInput in;
    in.model = model;
    return in;
}

class AssetAnimatorTest : public ::testing::Test {
protected:
    // Plays `frames` frames of `in`; the farthest any node went in one of them.
    float play(AssetAnimator& a, const PoseInput& in, int frames, float seconds = kFrame) {
        float farthest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            const std::vector<glm::mat4> before = a.node_matrices();
            a.update(asset, in, seconds);
            for (std::size_t n = 0; n < before.size(); ++n) {
                farthest = std::max(farthest,
                                    glm::length(glm::vec3(a.node_matrices()[n][3] - before[n][3])));
            }
        }
        return farthest;
    }

    velmaro::desktop::ModelAsset asset = fixture::asset();
};

TEST_F(AssetAnimatorTest, GroundSpeedBlendsIdleWalkAndRun) {
    // The hips stand at x 0 in the idle, 1 in the walk and 2 in the run.
    const float walk = AssetAnimator::kWalkSpeed, run = AssetAnimator::kRunSpeed;
    const struct {
        float speed, hips_x;
    } cases[] = {{0.0f, 0.0f}, {walk / 2, 0.5f}, {walk, 1.0f}, {(walk + run) / 2, 1.5f},
                 {run, 2.0f},  {run * 2, 2.0f}};
    for (const auto& c : cases) {
        AssetAnimator a;
        play(a, walking(c.speed), 60);
        expect_near(position(a, fixture::hips), {c.hips_x, 0.9f, 0.0f},
                    "at " + std::to_string(c.speed) + " m/s");
    }
}

TEST_F(AssetAnimatorTest, TheWalkCyclesAsFastAsTheGroundGoesBy) {
    // The walk's chest goes 1 m along x over its cycle, which covers 1.7 leg lengths (the
    // hips' rest height). Half a second at the walking speed covers 0.9 m.
    const struct { float leg, through; } cases[] = {{1.0f, 0.9f / 1.7f}, {2.0f, 0.9f / 3.4f}};
    for (const auto& c : cases) {
        asset.nodes[fixture::hips].translation.y = c.leg;
        AssetAnimator a;
        play(a, walking(AssetAnimator::kWalkSpeed), 30);
        EXPECT_NEAR(position(a, fixture::chest).x, 1.0f + c.through, 1e-3f) << "leg " << c.leg;
    }
}

TEST_F(AssetAnimatorTest, ChangesOfActionFadeInsteadOfSnapping) {
    PoseInput jumping = walking(0.0f);
    jumping.airborne = 1.0f;
    jumping.climb = 2.0f;
    PoseInput falling = jumping;
    falling.climb = -2.0f;
    PoseInput flying = walking(0.0f);
    flying.fly = 1.0f;
    PoseInput carrying = walking(0.0f);
    carrying.carry = 1.0f;
    PoseInput seated = walking(0.0f);
    seated.seated = true;
    PoseInput knocked = walking(0.0f);
    knocked.knocked = 1.0f;
    PoseInput picking_up = walking(0.0f);
    picking_up.clip = "pickup";
    picking_up.clip_playing = true;
    PoseInput bank_right = as_model("jet");
    bank_right.turn_rate = AssetAnimator::kFullBankTurn;
    PoseInput bank_left = bank_right;
    bank_left.turn_rate = -bank_right.turn_rate;
    PoseInput in_car = as_model("robot_car_morph");
    in_car.clip = "converttocar";
    in_car.clip_time = 1.0f;  // over, holding the car
    const PoseInput robot_again = as_model("robot_car_morph");

    const struct {
        const char* name;
        PoseInput from, to;
    } cases[] = {
        {"idle to run", walking(0.0f), walking(AssetAnimator::kRunSpeed)},
        {"run to a stop", walking(AssetAnimator::kRunSpeed), walking(0.0f)},
        {"jump", walking(0.0f), jumping},
        {"the jump tops out", jumping, falling},
        {"touch down", falling, walking(0.0f)},
        {"take off", walking(0.0f), flying},
        {"pick a person up", walking(0.0f), carrying},
        {"the pick-up clip", walking(0.0f), picking_up},
        {"sit down", walking(0.0f), seated},
        {"knocked over", walking(0.0f), knocked},
        {"bank from right to left", bank_right, bank_left},
        {"the car's morph clip cleared: the robot again", in_car, robot_again},
    };
    // A snap moves some node half a metre or more in one frame; the fades stay well under.
    constexpr float kMostPerFrame = 0.3f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetAnimator a;
        play(a, c.from, 60);
        const std::vector<glm::mat4> start = a.node_matrices();
        float farthest_step = 0.0f, farthest_from_start = 0.0f;
        for (int frame = 0; frame < 90; ++frame) {
            farthest_step = std::max(farthest_step, play(a, c.to, 1));
            for (std::size_t n = 0; n < start.size(); ++n) {
                farthest_from_start =
                    std::max(farthest_from_start,
                             glm::length(glm::vec3(a.node_matrices()[n][3] - start[n][3])));
            }
        }
        EXPECT_LT(farthest_step, kMostPerFrame);
        EXPECT_GT(farthest_from_start, 0.5f);  // the change did show
        // ...and ends where the new action alone stands.
        AssetAnimator settled;
        play(settled, c.to, 90);
        for (std::size_t n = 0; n < start.size(); ++n) {
            expect_near(glm::vec3(a.node_matrices()[n][3]),
                        glm::vec3(settled.node_matrices()[n][3]), "node " + std::to_string(n));
        }
    }
}

TEST_F(AssetAnimatorTest, APickUpShowsOverTheCarryThatStartsWithIt) {
    // Carrying folds the spine a quarter turn; the pick-up crouches to 0.2 m and bends it by
    // an eighth, which shows while its clip plays; then the carry holds.
    AssetAnimator a;
    play(a, walking(0.0f), 30);
    PoseInput in = walking(0.0f);
    in.carry = 1.0f;
    in.clip = "pickup";
    in.clip_playing = true;
    in.clip_time = 0.2f;
    play(a, in, 30);
    const float half = std::sqrt(0.5f);
    expect_near(position(a, fixture::chest), {0, 1.2f + half, half}, "picking up");
    in.clip_playing = false;
    in.clip_time = 1.0f;
    play(a, in, 30);
    expect_near(position(a, fixture::chest), {0, 1.9f, 1}, "carrying");
}

TEST_F(AssetAnimatorTest, NothingMovesWhileTheGameIsPaused) {
    AssetAnimator a;
    play(a, walking(0.0f), 30);
    PoseInput airborne = walking(AssetAnimator::kRunSpeed);
    airborne.airborne = 1.0f;
    EXPECT_EQ(play(a, airborne, 30, 0.0f), 0.0f);
    const glm::vec3 paused = position(a, fixture::hips);
    play(a, airborne, 30);  // and goes on when the game does
    EXPECT_GT(glm::length(position(a, fixture::hips) - paused), 1.0f);
}

TEST_F(AssetAnimatorTest, TheMorphRunsFromTheIdleToTheCarAndBack) {
    // The idle's first frame: hips at 0.9 m, spine upright. The car: hips at 0.5 m, the spine
    // folded a quarter turn forward about x, which lays the chest 1 m ahead of it.
    const glm::vec3 idle_hips{0, 0.9f, 0}, idle_chest{0, 2.9f, 0};
    const glm::vec3 car_hips{0, 0.5f, 0}, car_chest{0, 1.5f, 1};
    const struct {
        const char* clip;  // empty: the morph is given directly
        bool backwards;
    } cases[] = {
        {"converttocar", false}, {"converttorobot", true}, {"car_to_robot", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.clip ? c.clip : "morph");
        AssetAnimator a;
        PoseInput in = as_model("robot_car_morph");
        in.clip = c.clip;
        auto at = [&](int frame) {
            const float t = static_cast<float>(frame) / 120.0f;
            (*c.clip ? in.clip_time : in.morph) = t;
            in.clip_playing = *c.clip && frame < 120;
            a.update(asset, in, kFrame);
        };
        at(0);
        expect_near(position(a, fixture::hips), c.backwards ? car_hips : idle_hips, "start hips");
        expect_near(position(a, fixture::chest), c.backwards ? car_chest : idle_chest,
                    "start chest");
        for (int frame = 1; frame <= 120; ++frame) at(frame);
        expect_near(position(a, fixture::hips), c.backwards ? idle_hips : car_hips, "end hips");
        expect_near(position(a, fixture::chest), c.backwards ? idle_chest : car_chest, "end chest");
        // Held there once the clip is over.
        play(a, in, 30);
        expect_near(position(a, fixture::chest), c.backwards ? idle_chest : car_chest, "after");
    }
}

TEST_F(AssetAnimatorTest, TheJetBanksIntoItsTurnsBothWays) {
    // The bank (authored to the right) shifts the hips 0.5 m to +x and tilts the wings, the
    // left one up and the right one down; a left turn is its mirror image.
    const float full = AssetAnimator::kFullBankTurn;
    const struct {
        float turn;
        glm::vec3 hips, wing_left, wing_right;
    } cases[] = {
        {0.0f, {0, 0.5f, 0}, {1, 2.5f, 0}, {-1, 2.5f, 0}},
        {full, {0.5f, 0.5f, 0}, {2.5f, 3, 0}, {-1.5f, 2, 0}},
        {full / 2, {0.25f, 0.5f, 0}, {1.75f, 2.75f, 0}, {-1.25f, 2.25f, 0}},
        {-full, {-0.5f, 0.5f, 0}, {1.5f, 2, 0}, {-2.5f, 3, 0}},
        {-full * 3, {-0.5f, 0.5f, 0}, {1.5f, 2, 0}, {-2.5f, 3, 0}},
    };
    for (const auto& c : cases) {
        const std::string what = "turning " + std::to_string(c.turn) + " rad/s";
        AssetAnimator a;
        PoseInput in = as_model("jet");
        in.turn_rate = c.turn;
        play(a, in, 30);
        expect_near(position(a, fixture::hips), c.hips, what + ": hips");
        expect_near(position(a, fixture::wing_left), c.wing_left, what + ": left wing");
        expect_near(position(a, fixture::wing_right), c.wing_right, what + ": right wing");
    }
}

TEST_F(AssetAnimatorTest, WheelsRollWithTheWheelAngle) {
    AssetAnimator a;
    PoseInput in = as_model("car");
    // On and round past a full turn (the game keeps its angle to one turn), then backwards.
    for (float angle : {0.0f, 0.5f, 1.5f, 3.0f, 6.0f, 0.2f, 5.9f, 4.0f}) {
        in.wheel_angle = angle;
        a.update(asset, in, kFrame);
        const glm::mat4& wheel = a.node_matrices()[fixture::wheel];
        // The car's hips do not turn, so the wheel's own axes are its roll about x.
        const std::string what = "at " + std::to_string(angle);
        expect_near(glm::vec3(wheel[0]), {1, 0, 0}, what + ": axle", 1e-4f);
        expect_near(glm::vec3(wheel[1]), {0, std::cos(angle), std::sin(angle)}, what + ": up",
                    1e-4f);
        expect_near(glm::vec3(wheel[3]), {0.5f, -0.1f, 1.0f}, what + ": hub", 1e-4f);
    }
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
