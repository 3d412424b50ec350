#pragma once
// The car physics package as the game drives it: the car's controls go in, its speed comes
// out. It sits on the car's root object next to the car's RigidBody; the default is
// platform::RaycastCarPhysics, on Bullet's raycast vehicle.

#include "engine/core/Component.hpp"

namespace platform {

struct CarControls {
    float throttle = 0.0f;  // -1 full reverse .. 1 full ahead
    float steering = 0.0f;  // -1 full left .. 1 full right
    float brake = 0.0f;     // 0 .. 1
};

class CarPhysics : public engine::Component {
public:
    // Taken at the next physics step; values outside their ranges are clamped.
    virtual void set_controls(const CarControls& controls) = 0;
    virtual const CarControls& controls() const = 0;
    // Along the car's heading, m/s; negative while reversing.
    virtual float speed() const = 0;
    // At least one wheel touches the ground.
    virtual bool grounded() const = 0;
    // Releases the controls and takes every bit of motion out of the car.
    virtual void halt() = 0;
};

}  // namespace platform
