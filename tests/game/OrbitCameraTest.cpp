// The robot's orbit camera (touch drag, tilt limits, walls) and screenRotation.

#include <cmath>
#include <ostream>

#include <glm/geometric.hpp>

#include "game/PlayerTestKit.hpp"
#include "gameplay/CameraClearance.hpp"
#include "gameplay/screenRotation.hpp"
#include "scenes/PlayerAssembly.hpp"

namespace velmaro {
namespace {

using player_test::steps;

// Drives the orbit camera with simulated input and walls, steps frames and reads its transform
// back. SetUp builds the ground, a capsule target with its feet at the origin and a camera
// following it. A test then sets an input axis or puts walls in place, runs for some time and
// compares the camera with values worked out here, such as distance() from a recomputed shoulder
// pivot. Derived fixtures repeat this over tilt limits and over walls at several headings. The
// object pointers refer to the loaded scene, so they are usable only after SetUp. A separate
// fixture at the end checks screenRotation.
class OrbitCameraTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([this](engine::Scene& s) {
            player_test::ground(s);
            auto& target = s.create_object("Target");
            // The target carries a collider on the player layer, so the camera has its own robot's
            // capsule in the way and must disregard it.
            target.set_layer(HeroCtrl::kPlayerLayer);
            target.add_component<engine::CapsuleCollider>(0.45f, 2.3f,
                                                          glm::vec3(0.0f, 1.15f, 0.0f));
            target_ = &target;
            auto& cam = s.create_object("Camera");
            camera_ = &cam.add_component<OrbitCamera>();
            camera_->target = target;
            camera_->body_min = PlayerAssembly::kRobotBodyMin;
            camera_->body_max = PlayerAssembly::kRobotBodyMax;
            // One metre thick about z = -3, so the near face is at z = -2.5. It stays inactive
            // until a test wants it.
            wall_ = &player_test::box(s, "Wall", {0.0f, 5.0f, -3.0f}, {20.0f, 10.0f, 1.0f});
            wall_->set_active(false);
        });
        // One step lets the camera take its place behind the target before a test reads it.
        frames(1, player_test::kStep);
    }
    void run(float seconds) { frames(steps(seconds), player_test::kStep); }
    // The point over the robot's shoulder the camera backs away from.
    glm::vec3 pivot() const {
        // The right vector comes from the camera, so the pivot swings round the target as the
        // heading changes. The full right-hand offset is assumed: distance() matches the camera's
        // own distance only while it stands over that shoulder, not when a side wall has moved it.
        const glm::vec3 right = camera_->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
        return target_->transform().position() + glm::vec3(0.0f, camera_->pivot_height, 0.0f) +
               right * camera_->shoulder;
    }
    float distance() const { return glm::length(camera_->transform().position() - pivot()); }

    engine::GameObject* target_ = nullptr;
    OrbitCamera* camera_ = nullptr;
    engine::GameObject* wall_ = nullptr;
};

// A positive drag lowers angle_v towards min and a negative one raises it towards max. Equal
// limits, as in the on-foot cases, lock the tilt at that one value.
struct TiltCase {
    const char* name;
    int min;
    int max;
    float drag;
    float settles_at;
};

std::ostream& operator<<(std::ostream& out, const TiltCase& c) { return out << c.name; }

class Tilt : public OrbitCameraTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(Tilt, NeverLeavesTheLimitsTheGameWrites) {
    const TiltCase c = GetParam();
    camera_->set_tilt_limits(c.min, c.max);
    engine::Input::set_axis(OrbitCamera::kVerticalAxis, c.drag);
    // The limits are checked after every step, not just at the end, so a single frame of overshoot
    // that is corrected later still fails.
    for (int i = 0; i < steps(3.0f); ++i) {
        frames(1, player_test::kStep);
        ASSERT_GE(camera_->angle_v, static_cast<float>(c.min));
        ASSERT_LE(camera_->angle_v, static_cast<float>(c.max));
    }
    // An exact comparison: the angle must be clamped onto the limit itself, not merely come near
    // it.
    EXPECT_EQ(camera_->angle_v, c.settles_at);
}

INSTANTIATE_TEST_SUITE_P(OrbitCamera, Tilt,
                         ::testing::Values(TiltCase{"FlyingDragUp", -50, 60, 1.0f, -50.0f},
                                           TiltCase{"FlyingDragDown", -50, 60, -1.0f, 60.0f},
                                           TiltCase{"OnFootDragUp", 5, 5, 1.0f, 5.0f},
                                           TiltCase{"OnFootDragDown", 5, 5, -3.0f, 5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrbitCameraTest, TheHorizontalDragCirclesTheRobotAtItsDistance) {
    const float start = camera_->angle_h;
    engine::Input::set_axis(OrbitCamera::kHorizontalAxis, 1.0f);
    run(0.5f);
    // Half a second at full drag turns half of horizontal_speed, give or take half a degree.
    EXPECT_NEAR(camera_->angle_h - start, 0.5f * camera_->horizontal_speed, 0.5f);
    EXPECT_NEAR(distance(), camera_->distance, 0.01f);  // the robot's own capsule hides nothing
    const glm::vec3 look = glm::normalize(pivot() - camera_->transform().position());
    EXPECT_GT(glm::dot(look, camera_->transform().forward()), 0.999f);
    // It follows the robot wherever it goes.
    target_->transform().set_position({10.0f, 0.0f, 4.0f});
    run(0.1f);
    EXPECT_NEAR(distance(), camera_->distance, 0.01f);
}

TEST_F(OrbitCameraTest, ABuildingBehindTheRobotPullsTheCameraInUntilTheViewIsClear) {
    ASSERT_NEAR(distance(), camera_->distance, 0.01f);
    wall_->set_active(true);  // 2.5 m behind the robot, the camera 6.5 m back
    run(0.1f);
    // The wall's near face is 2.5 m behind the target, so a camera pulled in front of it cannot
    // keep its usual distance.
    EXPECT_LT(distance(), 3.0f);
    EXPECT_GT(camera_->transform().position().z, -2.5f);  // on the robot's side of the wall
    wall_->set_active(false);
    run(0.1f);
    // A tenth of a second after the wall goes, the camera must still be well short of its full
    // distance. The further second below is what it gets to return.
    EXPECT_LT(distance(), 4.0f);  // backs out gently
    run(1.0f);
    EXPECT_NEAR(distance(), camera_->distance, 0.01f);
}

TEST_F(OrbitCameraTest, StandsOverTheShoulderUnlessAWallIsBesideTheRobot) {
    // Facing +z, the right is +x: the robot stands left of the middle of the view.
    const glm::vec3 robot = target_->transform().position();
    EXPECT_NEAR(camera_->transform().position().x - robot.x, camera_->shoulder, 0.01f);
    // Centred at x = 1 and 0.2 thick, so the near face is at 0.9, the figure used in the bound
    // below.
    auto& wall = player_test::box(scene(), "SideWall", {1.0f, 5.0f, 0.0f}, {0.2f, 10.0f, 20.0f});
    run(0.1f);
    const float beside = camera_->transform().position().x - robot.x;
    EXPECT_LT(beside, 0.9f - CameraClearance::kMargin + 0.01f);  // on the robot's side of it
    EXPECT_GE(beside, 0.0f);
    wall.set_active(false);
    run(0.1f);
    EXPECT_NEAR(camera_->transform().position().x - robot.x, camera_->shoulder, 0.01f);
}

// Walls about a robot facing +z (its right is +x), by the distance of their near faces.
struct Walls {
    const char* name;
    // Zero means no wall for right and left as well, since build() adds a wall only for a distance
    // above zero.
    float behind;  // 0: none
    float right;
    float left;
};

std::ostream& operator<<(std::ostream& out, const Walls& w) { return out << w.name; }

const Walls kWalls[] = {
    {"BackToTheWall", 0.7f, 0.0f, 0.0f},    {"WallAMetreBehind", 1.2f, 0.0f, 0.0f},
    {"WallTwoMetresBehind", 2.5f, 0.0f, 0.0f}, {"CornerOnTheRight", 0.75f, 1.15f, 0.0f},
    {"CornerOnTheLeft", 0.75f, 0.0f, 1.15f},   {"Alley", 0.8f, 1.15f, 1.15f},
};

class AgainstAWall : public OrbitCameraTest,
                     public ::testing::WithParamInterface<std::tuple<Walls, int>> {
protected:
    void build(const Walls& w) {
        // Walls are 1 m thick, so the centre lies half a metre beyond the near face. With behind =
        // 0.7 the centre is z = -1.2 and the wall spans -1.7 to -0.7.
        if (w.behind > 0.0f) box("Behind", {0.0f, 5.0f, -w.behind - 0.5f}, {20.0f, 10.0f, 1.0f});
        if (w.right > 0.0f) box("Right", {w.right + 0.5f, 5.0f, 0.0f}, {1.0f, 10.0f, 20.0f});
        if (w.left > 0.0f) box("Left", {-w.left - 0.5f, 5.0f, 0.0f}, {1.0f, 10.0f, 20.0f});
    }
    void box(const char* name, glm::vec3 centre, glm::vec3 size) {
        walls_.push_back(&player_test::box(scene(), name, centre, size));
    }
    // How far the camera stands outside the robot's body, worked out here on its own.
    float outside_body() const {
        // Measures the distance from the camera to the body's box. On each axis at most one of the
        // two differences is positive, and clamping at zero drops the axes where the camera is
        // within the box's span. Being 0.3 out on x and 0.4 out on z gives 0.5; anywhere inside
        // gives 0. The box is taken along the world axes, which holds because the target is never
        // turned here.
        const glm::vec3 at = camera_->transform().position() - target_->transform().position();
        const glm::vec3 out = glm::max(
            glm::max(PlayerAssembly::kRobotBodyMin - at, at - PlayerAssembly::kRobotBodyMax), 0.0f);
        return glm::length(out);
    }
    std::vector<engine::GameObject*> walls_;
};

// Beyond the camera's near plane, so none of the body is cut open on screen.
constexpr float kNearPlane = 0.3f;

TEST_P(AgainstAWall, TheCameraNeverEndsInsideTheRobotsBody) {
    const auto& [walls, heading] = GetParam();
    build(walls);
    // The heading is set outright rather than dragged, so the camera has to find a clear place
    // from a sudden change within the 0.3 s that follow.
    camera_->angle_h = static_cast<float>(heading);
    run(0.3f);
    EXPECT_GE(outside_body(), kNearPlane)
        << "lift " << camera_->current_lift() << " side " << camera_->current_side();
    // Turning the view round against the wall, frame by frame, never goes through the body.
    engine::Input::set_axis(OrbitCamera::kHorizontalAxis, 0.5f);
    for (int i = 0; i < steps(1.0f); ++i) {
        frames(1, player_test::kStep);
        ASSERT_GE(outside_body(), kNearPlane) << "at heading " << camera_->angle_h;
    }
}

// Six wall layouts times eight headings, 0 to 315 in steps of 45, make 48 cases. Range leaves out
// 360, which would repeat heading 0.
INSTANTIATE_TEST_SUITE_P(OrbitCamera, AgainstAWall,
                         ::testing::Combine(::testing::ValuesIn(kWalls),
                                            ::testing::Range(0, 360, 45)),
                         [](const auto& info) {
                             // Layout and heading together keep the names unique, for example
                             // AlleyHeading45.
                             return std::string(std::get<0>(info.param).name) + "Heading" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(OrbitCameraTest, InAnAlleyItRisesOverTheRobotAndComesDownOnceClear) {
    // The near faces are 0.8 m behind and 1.15 m to either side, the same as the Alley layout, so
    // neither shoulder offers a way out and the camera has to climb.
    auto& behind = player_test::box(scene(), "Behind", {0.0f, 5.0f, -1.3f}, {20.0f, 10.0f, 1.0f});
    auto& right = player_test::box(scene(), "Right", {1.65f, 5.0f, 0.0f}, {1.0f, 10.0f, 20.0f});
    auto& left = player_test::box(scene(), "Left", {-1.65f, 5.0f, 0.0f}, {1.0f, 10.0f, 20.0f});
    run(0.1f);
    const float top = target_->transform().position().y + PlayerAssembly::kRobotBodyMax.y;
    EXPECT_GT(camera_->current_lift(), 0.0f);
    EXPECT_GT(camera_->transform().position().y, top);  // looking over the head
    for (auto* wall : {&behind, &right, &left}) wall->set_active(false);
    run(0.1f);
    EXPECT_GT(camera_->current_lift(), 0.0f);  // down gently, not in a jump
    run(2.0f);
    // Lift and side are compared exactly, so the return must finish rather than creep ever closer.
    // A side of 1 is the right shoulder and -1 the left.
    EXPECT_EQ(camera_->current_lift(), 0.0f);
    EXPECT_EQ(camera_->current_side(), 1.0f);
    EXPECT_NEAR(distance(), camera_->distance, 0.01f);
}

TEST_F(OrbitCameraTest, AWallOnTheRightShoulderSwingsTheCameraOverTheLeft) {
    // Near faces at 0.75 m behind and 1.15 m to the right, with the left side open.
    player_test::box(scene(), "Behind", {0.0f, 5.0f, -1.25f}, {20.0f, 10.0f, 1.0f});
    player_test::box(scene(), "Right", {1.65f, 5.0f, 0.0f}, {1.0f, 10.0f, 20.0f});
    run(0.1f);
    EXPECT_EQ(camera_->current_side(), -1.0f);
    EXPECT_EQ(camera_->current_lift(), 0.0f);  // no need to climb with the left shoulder free
    // Past the body's lower x bound, so the camera is wholly to the left of the robot and not just
    // left of its centre.
    EXPECT_LT(camera_->transform().position().x,
              target_->transform().position().x + PlayerAssembly::kRobotBodyMin.x);
}

// The expected yaw has the opposite sign to the drag. Drags beyond 1 either way expect the same 40
// degrees as a full one.
struct DragCase {
    const char* name;
    float drag;
    float degrees;  // turn after one second
};

std::ostream& operator<<(std::ostream& out, const DragCase& c) { return out << c.name; }

class ScreenRotation : public engine_test::EngineTest,
                       public ::testing::WithParamInterface<DragCase> {};

TEST_P(ScreenRotation, TurnsAgainstTheDragAtFortyDegreesASecondAtMost) {
    const DragCase c = GetParam();
    screenRotation* turner = nullptr;
    load([&](engine::Scene& s) {
        auto& o = s.create_object("Map");
        o.transform().set_local_position({4.0f, 30.0f, -2.0f});
        turner = &o.add_component<screenRotation>();
    });
    engine::Input::set_axis(screenRotation::kHorizontalAxis, c.drag);
    // Fifty steps of 0.02 s make the one second that the expected degrees are given for.
    frames(50, 0.02f);
    const glm::vec3 angles = turner->transform().euler_angles();
    // angleH counts with the drag while the yaw goes against it, hence the minus sign here and not
    // on the next line.
    EXPECT_NEAR(turner->angleH, -c.degrees, 0.01f);
    // The remainder makes equal headings compare equal: a yaw reported as 320 against an expected
    // -40 differs by 360, which leaves 0.
    EXPECT_NEAR(std::remainder(angles.y - c.degrees, 360.0f), 0.0f, 0.01f);
    EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
    // The object turns on the spot; its starting position is away from the origin so that any
    // orbiting would show.
    EXPECT_EQ(turner->transform().position(), glm::vec3(4.0f, 30.0f, -2.0f));
    EXPECT_FLOAT_EQ(turner->horizontalMovementValue, std::clamp(c.drag, -1.0f, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(screenRotation, ScreenRotation,
                         ::testing::Values(DragCase{"FullRight", 1.0f, -40.0f},
                                           DragCase{"BeyondFullCountsAsFull", 2.5f, -40.0f},
                                           DragCase{"FullLeft", -1.0f, 40.0f},
                                           DragCase{"BeyondFullLeft", -7.0f, 40.0f},
                                           DragCase{"Half", 0.5f, -20.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmaro
