#pragma once
// Bullet's raycast vehicle on an engine RigidBody. Each wheel casts a ray down from its
// hard point on the chassis; a spring and damper hold the chassis up over the hit, and engine
// force, brake and steering act through the tyre's grip at the contact. The owner steps it
// once per physics step, before the world simulates.
//
// Bullet's vehicle pushes a btRigidBody of its own. That chassis is a stand-in kept in step
// with the engine body: each step it takes the body's pose, velocities and mass, the vehicle
// adds its suspension and tyre impulses to it, and the velocities that result go back to the
// body, which the world then moves and collides like any other. The wheels' rays see the
// scene's colliders (triggers and the chassis itself excluded).

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

class RigidBody;

struct WheelSetup {
    glm::vec3 hard_point{0.0f};  // chassis-local point the suspension hangs from
    float radius = 0.35f;
    bool front = false;  // front wheels steer
};

struct VehicleSetup {
    std::vector<WheelSetup> wheels;
    // Half the chassis box, for the stand-in's inertia; the body's own shape still collides.
    glm::vec3 chassis_half_extents{0.9f, 0.4f, 2.2f};
    float suspension_rest_length = 0.35f;
    // Spring and damper rates per kilogram of chassis, as Bullet takes them.
    float suspension_stiffness = 30.0f;
    float damping_compression = 5.0f;
    float damping_relaxation = 6.0f;
    float max_suspension_travel_cm = 30.0f;
    float max_suspension_force = 40000.0f;  // newtons per wheel
    float friction_slip = 2.5f;             // tyre grip; higher holds the line harder
    float roll_influence = 0.08f;           // 0 keeps the car from rolling in a turn
    std::uint32_t ground_mask = PhysicsWorld::kDefaultRaycastLayers;
};

class RaycastVehicle {
public:
    // Throws std::invalid_argument for a setup without wheels.
    RaycastVehicle(RigidBody& chassis, const VehicleSetup& setup);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    std::size_t wheel_count() const;
    // Newtons at the contact; positive drives the car toward its +z.
    void set_engine_force(std::size_t wheel, float newtons);
    // Most impulse per step the tyre may spend on stopping its roll (N·s); applies while the
    // wheel has no engine force.
    void set_brake(std::size_t wheel, float impulse);
    // Radians about the chassis' up axis; positive turns the wheel toward +x (right).
    void set_steering(std::size_t wheel, float radians);
    float steering(std::size_t wheel) const;
    bool in_contact(std::size_t wheel) const;
    // Hard point to wheel centre, metres.
    float suspension_length(std::size_t wheel) const;
    // The chassis' velocity along its +z, m/s.
    float forward_speed() const;

    // One physics step of `seconds`. Does nothing while the body is out of the world.
    void step(float seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
