#include "gameplay/ShakeCamera.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/ScopeGuard.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/core/Transform.hpp"

namespace velmaro {

namespace {
// Repeated float decay leaves a residue a hair above zero; a shake of 0.2 at 0.02 a frame
// is ten frames, not eleven.
constexpr float kSpentStrength = 1e-5f;
}  // namespace

void ShakeCamera::DoShake() {
    OriginalPos = transform().position();
    OriginalRot = transform().rotation();
    start_sequence(Shake(), "Shake");
}

engine::Sequence ShakeCamera::Shake() {
    if (isShakeRunning) co_return;  // the running shake carries on from the new pose
    isShakeRunning = true;
    // A shake cut short by the camera going inactive must not block the next one.
    engine::ScopeGuard done([self = engine::Ref<ShakeCamera>(*this)] {
        if (ShakeCamera* s = self.get()) s->isShakeRunning = false;
    });
    float strength = shakeIntensity;
    while (strength > kSpentStrength) {
        if (shakePosition) {
            transform().set_position(OriginalPos + engine::Random::inside_unit_sphere() * strength);
        }
        if (shakeRotation) {
            glm::quat r = OriginalRot;
            r.x += engine::Random::range(-strength, strength) * 0.2f;
            r.y += engine::Random::range(-strength, strength) * 0.2f;
            r.z += engine::Random::range(-strength, strength) * 0.2f;
            r.w += engine::Random::range(-strength, strength) * 0.2f;
            transform().set_rotation(glm::normalize(r));
        }
        strength -= shakeDecay;
        co_await engine::next_frame{};
    }
}

}  // namespace velmaro
