#pragma once
// The default car physics: the engine's raycast vehicle (Bullet's) under the car's
// RigidBody. All four wheels drive, the front two steer; steering eases toward the stick and
// narrows with speed so the car stays drivable at its top speed.

#include <memory>

#include "engine/physics/RaycastVehicle.hpp"
#include "platform/CarPhysics.hpp"

namespace platform {

struct RaycastCarSetup {
    engine::VehicleSetup vehicle;
    float max_engine_force = 9000.0f;  // newtons, shared by the driven wheels
    float max_brake = 180.0f;          // impulse per wheel and step at full brake
    float rolling_resistance = 6.0f;   // impulse per wheel and step with no throttle
    float max_steering = 0.55f;        // radians at a standstill
    float steering_at_top_speed = 0.18f;
    float steering_speed = 2.5f;  // radians per second the wheels turn
    float top_speed = 38.0f;      // m/s; the engine stops pulling beyond it
    float top_reverse_speed = 9.0f;

    // The player's car: 4.4 m long on wheels of 0.36 m.
    static RaycastCarSetup player_car();
};

class RaycastCarPhysics final : public CarPhysics {
public:
    explicit RaycastCarPhysics(RaycastCarSetup setup = RaycastCarSetup::player_car());

    void set_controls(const CarControls& controls) override;
    const CarControls& controls() const override { return controls_; }
    float speed() const override;
    bool grounded() const override;
    void halt() override;

    const RaycastCarSetup& setup() const { return setup_; }
    // Null until the car has been in the physics world.
    const engine::RaycastVehicle* vehicle() const { return vehicle_.get(); }

    void fixed_update() override;

private:
    engine::RaycastVehicle* ensure_vehicle();
    void steer(float seconds);
    void drive();

    RaycastCarSetup setup_;
    CarControls controls_;
    float steering_ = 0.0f;  // radians, where the front wheels point now
    std::unique_ptr<engine::RaycastVehicle> vehicle_;
};

}  // namespace platform
