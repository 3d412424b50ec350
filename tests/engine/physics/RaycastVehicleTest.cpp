/*
 * Drives a RaycastVehicle over a flat ground box in a test scene and checks suspension,
 * own-collider handling, driving, steering and the time its object spends inactive. The build step
 * loads the ground and the car, then creates the vehicle and hands its pointer to the Stepper
 * component. From then on each fixed update steps the vehicle, while run() turns seconds into
 * frames. A test therefore has to build before it runs or reads the body.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/EngineTestKit.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/RaycastVehicle.hpp"
#include "engine/physics/RigidBody.hpp"

namespace {

using engine::RaycastVehicle;
using engine::VehicleSetup;

constexpr float kStep = engine::Time::kFixedDeltaTime;

// Runs the vehicle before every physics step, as a car's component does.
class Stepper : public engine::Component {
public:
    RaycastVehicle* vehicle = nullptr;
    void fixed_update() override {
        if (vehicle != nullptr) vehicle->step(engine::Time::delta_time());
    }
};

// Front wheels first.
VehicleSetup four_wheels() {
    VehicleSetup s;
    // The outer loop runs over z, so wheels 0 and 1 sit at z = 1.3 and wheels 2 and 3 at z = -1.3.
    // The steering test relies on this order, and only the first pair gets true as its last field.
    for (float z : {1.3f, -1.3f}) {
        for (float x : {-0.8f, 0.8f}) s.wheels.push_back({{x, 0.7f, z}, 0.35f, z > 0.0f});
    }
    s.suspension_rest_length = 0.35f;
    return s;
}

class RaycastVehicleTest : public engine_test::EngineTest {
protected:
    // A 1000 kg box on four wheels over a ground box 50 m square; with `skid_plate` the
    // chassis carries a collider hanging below the wheels' hard points.
    void build(bool skid_plate = false) {
        load([this, skid_plate](engine::Scene& s) {
            auto& ground = s.create_object("Ground");
            ground.transform().set_local_position({0.0f, -0.5f, 0.0f});
            ground.add_component<engine::BoxCollider>(glm::vec3(50.0f, 1.0f, 50.0f));
            auto& car = s.create_object("Car");
            car.transform().set_local_position({0.0f, 0.2f, 0.0f});
            body_ = &car.add_component<engine::RigidBody>();
            body_->set_mass(1000.0f);
            // The box is centred 1.1 up and is 0.6 high, so its underside is at 0.8, above the
            // hard points at 0.7; the springs carry the car, not this box.
            car.add_component<engine::BoxCollider>(glm::vec3(1.8f, 0.6f, 4.0f),
                                                   glm::vec3(0.0f, 1.1f, 0.0f));
            if (skid_plate) {
                auto& plate = s.create_object("SkidPlate", &car);
                // The plate reaches 1.0 in x and 1.5 in z on either side, so it lies across the
                // downward path of every wheel at 0.8 and 1.3.
                plate.add_component<engine::BoxCollider>(glm::vec3(2.0f, 0.05f, 3.0f),
                                                         glm::vec3(0.0f, 0.45f, 0.0f));
            }
            stepper_ = &car.add_component<Stepper>();
        });
        // body_ is set while the scene loads, so the vehicle can only be made afterwards; the
        // Stepper skips its work until it has the pointer.
        vehicle_ = std::make_unique<RaycastVehicle>(*body_, four_wheels());
        stepper_->vehicle = vehicle_.get();
    }
    void run(float seconds) { frames(static_cast<int>(seconds / kStep + 0.5f), kStep); }
    float height() const { return body_->game_object().transform().position().y; }

    engine::RigidBody* body_ = nullptr;
    Stepper* stepper_ = nullptr;
    std::unique_ptr<RaycastVehicle> vehicle_;
};

TEST_F(RaycastVehicleTest, AVehicleNeedsWheels) {
    build();
    EXPECT_THROW(RaycastVehicle(*body_, VehicleSetup{}), std::invalid_argument);
}

TEST_F(RaycastVehicleTest, TheSpringsHoldTheChassisUpOverEveryWheel) {
    build();
    run(2.0f);
    ASSERT_EQ(vehicle_->wheel_count(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(vehicle_->in_contact(i)) << i;
        // Each spring carries a quarter of the weight: g / (4 × stiffness) of compression.
        EXPECT_NEAR(vehicle_->suspension_length(i), 0.35f - 9.81f / (4.0f * 30.0f), 0.03f) << i;
    }
    // Hard points 0.7 up, minus the compressed spring and the wheel's radius.
    EXPECT_NEAR(height(), 0.35f + vehicle_->suspension_length(0) - 0.7f, 0.02f);
    EXPECT_LT(glm::length(body_->velocity()), 0.05f);
}

TEST_F(RaycastVehicleTest, TheChassisOwnCollidersNeverStopItsWheels) {
    build(true);
    run(2.0f);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(vehicle_->in_contact(i)) << i;
    // The same balance as in the test above, in numbers: 9.81 / 120 is about 0.082 of compression,
    // so 0.35 + 0.268 - 0.7 gives about -0.08.
    EXPECT_NEAR(height(), -0.08f, 0.03f);
}

TEST_F(RaycastVehicleTest, EngineForceDrivesAlongPlusZAndSteeringTurnsTowardPlusX) {
    build();
    run(1.0f);
    for (std::size_t i = 0; i < 4; ++i) vehicle_->set_engine_force(i, 1500.0f);
    run(2.0f);
    EXPECT_GT(vehicle_->forward_speed(), 4.0f);
    EXPECT_GT(body_->game_object().transform().position().z, 3.0f);
    for (std::size_t i = 0; i < 2; ++i) vehicle_->set_steering(i, 0.4f);
    EXPECT_FLOAT_EQ(vehicle_->steering(0), 0.4f);
    run(1.0f);
    EXPECT_GT(body_->game_object().transform().euler_angles().y, 10.0f);
}

TEST_F(RaycastVehicleTest, OutOfTheWorldItWaitsAndPicksUpWhereTheBodyIsOnReturn) {
    build();
    run(1.0f);
    body_->game_object().set_active(false);
    vehicle_->step(kStep);  // nothing to push
    body_->game_object().transform().set_position({10.0f, 0.5f, 10.0f});
    body_->game_object().set_active(true);
    run(2.0f);
    EXPECT_NEAR(body_->game_object().transform().position().x, 10.0f, 0.05f);
    EXPECT_TRUE(vehicle_->in_contact(0));
}

}  // namespace
