#pragma once
// The player's driving of the ground car: the stick ("Horizontal" steers, "Vertical" is the
// pedal) into the car physics. Pulling back brakes while the car still rolls forward and
// reverses once it has stopped. A car left on its side or roof for a moment is set back on
// its wheels where it lies.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "platform/CarPhysics.hpp"

namespace velmaro {

class GroundCarController : public engine::Component {
public:
    static constexpr const char* kSteerAxis = "Horizontal";
    static constexpr const char* kPedalAxis = "Vertical";

    // Below this forward speed pulling back reverses instead of braking, m/s.
    float reverse_below = 1.0f;
    // Seconds tipped over before the car is righted.
    float right_after = 2.0f;

    void awake() override;
    void on_enable() override;
    void update() override;

    platform::CarControls controls_for(float steer, float pedal) const;

private:
    void right_if_tipped(float dt);

    engine::Ref<platform::CarPhysics> car_;
    float tipped_ = 0.0f;
};

}  // namespace velmaro
