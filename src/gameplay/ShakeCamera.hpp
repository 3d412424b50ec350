#pragma once
// Shakes the camera it sits on for a moment; the camera's controller puts it back in place
// on the next frame it drives it.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"

namespace velmaro {

class ShakeCamera : public engine::Component {
public:
    bool shakePosition = true;
    bool shakeRotation = true;
    float shakeIntensity = 0.5f;
    float shakeDecay = 0.02f;
    glm::vec3 OriginalPos{0.0f};
    glm::quat OriginalRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool isShakeRunning = false;

    void DoShake();

private:
    engine::Sequence Shake();
};

}  // namespace velmaro
