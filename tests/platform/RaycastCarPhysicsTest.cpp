/*
 * Drives a simulated car through physics steps and checks how it moves, mostly with bounds instead
 * of exact figures. Before each test the fixture builds a scene with ground and car and runs it
 * for two seconds so that the car comes to rest. Most tests then set the controls through drive(),
 * which also advances time, and read position, heading or speed. Controls and motion carry over
 * from one drive() to the next, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/EngineTestKit.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "platform/car/RaycastCarPhysics.hpp"

namespace {

using engine::GameObject;
using platform::CarControls;
using platform::RaycastCarPhysics;

constexpr float kStep = engine::Time::kFixedDeltaTime;

// The player's car on flat ground 1 km square, facing +z at the origin. The ground is tiled:
// Bullet's default ray test loses centimetres against a single box that size.
class RaycastCarPhysicsTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // car_ and body_ are set in here and point to components of the scene's object; the
        // fixture does not delete them.
        load([this](engine::Scene& s) {
            for (int x = -5; x < 5; ++x) {
                for (int z = -5; z < 5; ++z) {
                    auto& tile = s.create_object("Ground");
                    // x from -5 to 4 gives centres from -450 to 450, so the 100 m tiles meet and
                    // cover -500 to 500. With a height of 1 and a centre at -0.5 their top is at
                    // 0.
                    tile.transform().set_local_position({100.0f * static_cast<float>(x) + 50.0f,
                                                       -0.5f,
                                                       100.0f * static_cast<float>(z) + 50.0f});
                    tile.add_component<engine::BoxCollider>(glm::vec3(100.0f, 1.0f, 100.0f));
                }
            }
            auto& o = s.create_object("Car");
            o.transform().set_local_position({0.0f, 0.3f, 0.0f});
            auto& rb = o.add_component<engine::RigidBody>();
            rb.set_mass(900.0f);
            // The box spans 0.40 to 1.30 above the car's origin (0.85 plus or minus 0.45), leaving
            // room below for the wheels to carry the car.
            o.add_component<engine::BoxCollider>(glm::vec3(1.9f, 0.9f, 4.4f),
                                                 glm::vec3(0.0f, 0.85f, 0.0f));
            car_ = &o.add_component<RaycastCarPhysics>();
            body_ = &rb;
        });
        settle();
    }

    void settle() { seconds(2.0f); }
    // Rounds to the nearest step count, as a quotient just below a whole number would lose a step
    // if it were cut off.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kStep)), kStep); }
    // The controls stay set after the time has run, until something sets or releases them.
    void drive(float throttle, float steering, float brake, float s) {
        car_->set_controls({throttle, steering, brake});
        seconds(s);
    }
    GameObject& car() const { return car_->game_object(); }
    glm::vec3 position() const { return car().transform().position(); }
    float heading_degrees() const { return car().transform().euler_angles().y; }

    RaycastCarPhysics* car_ = nullptr;
    engine::RigidBody* body_ = nullptr;
};

TEST_F(RaycastCarPhysicsTest, RestsOnItsWheelsLevelAndStill) {
    EXPECT_TRUE(car_->grounded());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(car_->vehicle()->in_contact(i)) << i;
    // The springs hold the body up: the chassis origin sits within a hand's width of the ground.
    EXPECT_NEAR(position().y, 0.0f, 0.12f);
    EXPECT_LT(glm::length(body_->velocity()), 0.05f);
    EXPECT_NEAR(glm::length(car().transform().up() - glm::vec3(0, 1, 0)), 0.0f, 0.01f);
}

TEST_F(RaycastCarPhysicsTest, ThrottleDrivesItForwardAndReverseBacksItUp) {
    drive(1.0f, 0.0f, 0.0f, 3.0f);
    const float ahead = position().z;
    EXPECT_GT(ahead, 15.0f);
    EXPECT_GT(car_->speed(), 10.0f);
    EXPECT_NEAR(position().x, 0.0f, 0.5f);
    EXPECT_NEAR(heading_degrees(), 0.0f, 2.0f);

    // Braking comes first so that the two seconds of reverse are not spent on losing forward
    // speed.
    drive(0.0f, 0.0f, 1.0f, 3.0f);
    drive(-1.0f, 0.0f, 0.0f, 2.0f);
    EXPECT_LT(car_->speed(), -2.0f);
    EXPECT_LT(position().z, ahead + 40.0f);
}

TEST_F(RaycastCarPhysicsTest, TheTopSpeedHoldsOnALongRun) {
    drive(1.0f, 0.0f, 0.0f, 12.0f);
    const auto& setup = car_->setup();
    // Both sides are bounded, so a car that never gets near its top speed fails as well as one
    // that overshoots it.
    EXPECT_LE(car_->speed(), setup.top_speed + 1.0f);
    EXPECT_GT(car_->speed(), setup.top_speed - 6.0f);
}

TEST_F(RaycastCarPhysicsTest, SteeringRightTurnsTowardPlusXAndLeftTurnsBack) {
    drive(0.6f, 0.0f, 0.0f, 1.0f);
    drive(0.6f, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(position().x, 1.0f);
    EXPECT_GT(heading_degrees(), 20.0f);
    // Rules out a spin, which could also end with a positive heading.
    EXPECT_LT(heading_degrees(), 150.0f);
    // Twice as long as the right turn, since the car must undo that heading before it can point to
    // the other side of zero.
    drive(0.6f, -1.0f, 0.0f, 2.0f);
    EXPECT_LT(heading_degrees(), 0.0f);
    EXPECT_GT(heading_degrees(), -150.0f);
    // Flat on its wheels through both turns.
    EXPECT_TRUE(car_->grounded());
    EXPECT_GT(car().transform().up().y, 0.95f);
}

TEST_F(RaycastCarPhysicsTest, BrakingStopsItWellShortOfCoasting) {
    drive(1.0f, 0.0f, 0.0f, 3.0f);
    const float start = position().z;
    drive(0.0f, 0.0f, 1.0f, 4.0f);
    const float braked = position().z - start;
    EXPECT_LT(std::abs(car_->speed()), 0.3f);
    EXPECT_LT(braked, 40.0f);
}

TEST_F(RaycastCarPhysicsTest, LettingGoSlowsItDownWithoutStoppingAtOnce) {
    drive(1.0f, 0.0f, 0.0f, 3.0f);
    const float cruising = car_->speed();
    drive(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_LT(car_->speed(), cruising);
    EXPECT_GT(car_->speed(), 0.3f * cruising);
}

TEST_F(RaycastCarPhysicsTest, HaltTakesAllMotionAndReleasesTheControls) {
    drive(1.0f, 0.5f, 0.0f, 2.0f);
    car_->halt();
    // Exactly zero, as no step has run since halt(). After a second of steps gravity and the
    // springs have acted again, so a small speed is allowed.
    EXPECT_EQ(glm::length(body_->velocity()), 0.0f);
    EXPECT_EQ(car_->controls().throttle, 0.0f);
    seconds(1.0f);
    EXPECT_LT(glm::length(body_->velocity()), 0.3f);
}

TEST_F(RaycastCarPhysicsTest, ControlsAreClampedToTheirRanges) {
    // Each value lies outside its range: 3 becomes 1, -7 becomes -1, and -1 becomes 0 because the
    // brake has no negative side.
    car_->set_controls({3.0f, -7.0f, -1.0f});
    EXPECT_EQ(car_->controls().throttle, 1.0f);
    EXPECT_EQ(car_->controls().steering, -1.0f);
    EXPECT_EQ(car_->controls().brake, 0.0f);
}

TEST_F(RaycastCarPhysicsTest, AWheelOffTheEdgeLosesContact) {
    // Over the ground's far edge the front wheels find nothing below.
    car().transform().set_position({0.0f, -0.03f, 499.5f});
    body_->set_velocity(glm::vec3(0.0f));
    frames(2, kStep);
    // The ground ends at z = 500 and the car stands at 499.5, so wheel 0 in front is past the edge
    // while wheel 2 at the back is still above a tile.
    EXPECT_FALSE(car_->vehicle()->in_contact(0));
    EXPECT_TRUE(car_->vehicle()->in_contact(2));
}

}  // namespace
