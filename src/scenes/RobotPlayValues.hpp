#pragma once
// What the chosen robot plays with. The tuning holds robot 0's values; every other robot's
// are those scaled by its shop rating against robot 0's, bar by bar, so a bar twice as full
// means twice the value: stamina the walk and run speeds, health the total health, energy the
// flight time, power the minigun's and the rocket's damage.

#include "scenes/Content.hpp"

namespace velmaro {

struct RobotPlayValues {
    float walkSpeed = 0.0f;  // metres per second
    float runSpeed = 0.0f;
    float totalHealth = 0.0f;
    float healthLeft = 0.0f;             // at the start of a level
    float staminaDecreaseAmount = 0.0f;  // flight-energy fill lost per second of flight
    float damageScale = 1.0f;            // times the minigun's and the rocket's damage

    float flight_seconds(float start_fill) const { return start_fill / staminaDecreaseAmount; }

    // The values of robot `robot`; an index outside the content's robots plays as robot 0.
    static RobotPlayValues of(const Content& content, int robot);
};

}  // namespace velmaro
