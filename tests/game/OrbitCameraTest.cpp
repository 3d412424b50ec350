// The robot's orbit camera (touch drag, tilt limits, walls) and screenRotation.

#include <cmath>
#include <ostream>

#include <glm/geometric.hpp>

#include "game/PlayerTestKit.hpp"
#include "gameplay/CameraClearance.hpp"
#include "gameplay/screenRotation.hpp"

namespace velmaro {
namespace {

using player_test::steps;

// Builds a small scene with ground, a capsule for the robot, the orbit camera and a wall kept
// hidden until a test wants it. Tests set the input axes or move objects, run fixed steps and then
// measure the camera against its pivot. The last tests use a scene of their own for
// screenRotation, which turns an object in place.
class OrbitCameraTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([this](engine::Scene& s) {
            player_test::ground(s);
            auto& target = s.create_object("Target");
            // The target is on the player's layer and has a real collider, so the tests also show
            // that the robot's own body does not pull the camera in.
            target.set_layer(HeroCtrl::kPlayerLayer);
            // The centre is half of the 2.3 m height, which puts the feet at the object's origin.
            target.add_component<engine::CapsuleCollider>(0.45f, 2.3f,
                                                          glm::vec3(0.0f, 1.15f, 0.0f));
            target_ = &target;
            auto& cam = s.create_object("Camera");
            camera_ = &cam.add_component<OrbitCamera>();
            camera_->target = target;
            // Centred at z = -3 and 1 m deep, so the near face is at -2.5, between the robot and
            // the camera's normal place.
            wall_ = &player_test::box(s, "Wall", {0.0f, 5.0f, -3.0f}, {20.0f, 10.0f, 1.0f});
            wall_->set_active(false);
        });
        // One step lets the camera take its place before a test measures anything.
        frames(1, player_test::kStep);
    }
    void run(float seconds) { frames(steps(seconds), player_test::kStep); }
    // The point over the robot's shoulder the camera backs away from.
    glm::vec3 pivot() const {
        // The shoulder offset follows the camera's right and not the robot's, so the pivot moves
        // as the camera circles and has to be worked out afresh for each measurement.
        const glm::vec3 right = camera_->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
        return target_->transform().position() + glm::vec3(0.0f, camera_->pivot_height, 0.0f) +
               right * camera_->shoulder;
    }
    float distance() const { return glm::length(camera_->transform().position() - pivot()); }

    engine::GameObject* target_ = nullptr;
    OrbitCamera* camera_ = nullptr;
    engine::GameObject* wall_ = nullptr;
};

struct TiltCase {
    const char* name;
    int min;
    int max;
    float drag;
    float settles_at;
};

std::ostream& operator<<(std::ostream& out, const TiltCase& c) { return out << c.name; }

class Tilt : public OrbitCameraTest, public ::testing::WithParamInterface<TiltCase> {};

// A positive drag takes the angle towards the minimum and a negative one towards the maximum. With
// limits of -50 and 60, a drag of 1 ends at -50.
TEST_P(Tilt, NeverLeavesTheLimitsTheGameWrites) {
    const TiltCase c = GetParam();
    camera_->set_tilt_limits(c.min, c.max);
    // The axis keeps its value until it is set again, so one call holds the drag for the whole
    // run.
    engine::Input::set_axis(OrbitCamera::kVerticalAxis, c.drag);
    for (int i = 0; i < steps(3.0f); ++i) {
        frames(1, player_test::kStep);
        // Checked at every step, because an overshoot that is corrected later would not show in
        // the final angle.
        ASSERT_GE(camera_->angle_v, static_cast<float>(c.min));
        ASSERT_LE(camera_->angle_v, static_cast<float>(c.max));
    }
    // Exact equality is meant: the angle has to rest on the limit itself, not close to it.
    EXPECT_EQ(camera_->angle_v, c.settles_at);
}

// On foot both limits are 5, which pins the tilt whatever the drag, even one three times the full
// amount.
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
    // Half a second at full drag should turn the camera by half its speed in degrees per second.
    EXPECT_NEAR(camera_->angle_h - start, 0.5f * camera_->horizontal_speed, 0.5f);
    EXPECT_NEAR(distance(), camera_->distance, 0.01f);  // the robot's own capsule hides nothing
    const glm::vec3 look = glm::normalize(pivot() - camera_->transform().position());
    // A dot product of unit vectors above 0.999 means the view is within about 2.6 degrees of the
    // pivot.
    EXPECT_GT(glm::dot(look, camera_->transform().forward()), 0.999f);
    // It follows the robot wherever it goes.
    target_->transform().set_position({10.0f, 0.0f, 4.0f});
    // The robot jumps more than 10 m, and the camera must be at its distance again within a tenth
    // of a second.
    run(0.1f);
    EXPECT_NEAR(distance(), camera_->distance, 0.01f);
}

TEST_F(OrbitCameraTest, ABuildingBehindTheRobotPullsTheCameraInUntilTheViewIsClear) {
    ASSERT_NEAR(distance(), camera_->distance, 0.01f);
    wall_->set_active(true);  // 2.5 m behind the robot, the camera 6.5 m back
    // Pulling in has to be quick, because the wall would hide the robot in the meantime.
    run(0.1f);
    EXPECT_LT(distance(), 3.0f);
    EXPECT_GT(camera_->transform().position().z, -2.5f);  // on the robot's side of the wall
    wall_->set_active(false);
    run(0.1f);
    // A tenth of a second after the wall has gone, the camera must still be close; the full
    // distance is expected only after another second.
    EXPECT_LT(distance(), 4.0f);  // backs out gently
    run(1.0f);
    EXPECT_NEAR(distance(), camera_->distance, 0.01f);
}

TEST_F(OrbitCameraTest, StandsOverTheShoulderUnlessAWallIsBesideTheRobot) {
    // Facing +z, the right is +x: the robot stands left of the middle of the view.
    const glm::vec3 robot = target_->transform().position();
    EXPECT_NEAR(camera_->transform().position().x - robot.x, camera_->shoulder, 0.01f);
    // The side wall is centred at x = 1 and 0.2 m thick, so its near face is at 0.9. The camera
    // has to stop short of that by the clearance margin.
    auto& wall = player_test::box(scene(), "SideWall", {1.0f, 5.0f, 0.0f}, {0.2f, 10.0f, 20.0f});
    run(0.1f);
    const float beside = camera_->transform().position().x - robot.x;
    EXPECT_LT(beside, 0.9f - CameraClearance::kMargin + 0.01f);  // on the robot's side of it
    // The wall may take away the shoulder offset, but it must not push the camera over to the
    // other side of the robot.
    EXPECT_GE(beside, 0.0f);
    wall.set_active(false);
    run(0.1f);
    EXPECT_NEAR(camera_->transform().position().x - robot.x, camera_->shoulder, 0.01f);
}

struct DragCase {
    const char* name;
    float drag;
    float degrees;  // turn after one second
};

std::ostream& operator<<(std::ostream& out, const DragCase& c) { return out << c.name; }

class ScreenRotation : public engine_test::EngineTest,
                       public ::testing::WithParamInterface<DragCase> {};

// The case gives the object's turn, which is opposite to the drag: full right for one second
// leaves angleH at 40 and the object's yaw at -40. Drags beyond full are cut to full, so 2.5 turns
// no further than 1.
TEST_P(ScreenRotation, TurnsAgainstTheDragAtFortyDegreesASecondAtMost) {
    const DragCase c = GetParam();
    screenRotation* turner = nullptr;
    load([&](engine::Scene& s) {
        auto& o = s.create_object("Map");
        // A position away from the origin makes the last checks meaningful: an object that circled
        // the origin instead of turning in place would have moved.
        o.transform().set_local_position({4.0f, 30.0f, -2.0f});
        turner = &o.add_component<screenRotation>();
    });
    engine::Input::set_axis(screenRotation::kHorizontalAxis, c.drag);
    // 50 steps of 0.02 s make the one second that the expected degrees refer to.
    frames(50, 0.02f);
    const glm::vec3 angles = turner->transform().euler_angles();
    EXPECT_NEAR(turner->angleH, -c.degrees, 0.01f);
    // A yaw of -40 may be read back as 320. The difference is then 360, and the remainder brings
    // it to 0.
    EXPECT_NEAR(std::remainder(angles.y - c.degrees, 360.0f), 0.0f, 0.01f);
    EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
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
