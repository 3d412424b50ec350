/*
 * Adds the clamped drag to a running yaw each frame and rebuilds the whole rotation from it: half
 * a second at full drag and default speed gives -20 degrees.
 */
#include "gameplay/screenRotation.hpp"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace velmaro {

void screenRotation::update() {
    horizontalMovementValue = std::clamp(engine::Input::axis(kHorizontalAxis), -1.0f, 1.0f);
    angleH += horizontalMovementValue * horizontalAimingSpeed * engine::Time::delta_time();
    transform().set_rotation(glm::angleAxis(glm::radians(-angleH), glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace velmaro
