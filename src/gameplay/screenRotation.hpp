#pragma once
// Turns its object about the vertical with the horizontal drag on the touch area, against
// the drag's sign; position, tilt and roll stay as they are.

#include "engine/core/Component.hpp"

namespace velmaro {

class screenRotation : public engine::Component {
public:
    static constexpr const char* kHorizontalAxis = "Horizontal_Touch";

    float horizontalAimingSpeed = 40.0f;  // degrees per second at full drag
    float angleH = 0.0f;
    float horizontalMovementValue = 0.0f;

    void update() override;
};

}  // namespace velmaro
