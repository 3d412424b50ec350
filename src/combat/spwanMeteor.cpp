/*
 * Starts a shower when the player enters or stays in the zone, with isFiringMeteor barring another
 * until the timed sequence clears it.
 */
#include "combat/spwanMeteor.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.hpp"
#include "engine/core/Sequence.hpp"
#include "platform/ParticleEffects.hpp"

namespace velmaro {

void spwanMeteor::player_inside(engine::GameObject& other) {
    if (isFiringMeteor || !other.compare_tag(kHeardTags.front()) || !meteor) return;
    const engine::GameObject* from = spawnPoint.get();
    // Leaves the flag clear, so a later trigger call tries again.
    if (from == nullptr) return;
    engine::GameObject& shower = scene().instantiate(meteor, from->transform().position(),
                                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The shower reads its source when it starts, on the next frame.
    if (auto* effect = shower.get_component<platform::MeteorShowerEffect>()) {
        effect->set_source(spawnPoint);
    }
    // Set before the sequence starts, so the next stay call finds it already raised.
    isFiringMeteor = true;
    start_sequence(ShowerRunning(), "ShowerRunning");
}

engine::Sequence spwanMeteor::ShowerRunning() {
    co_await engine::wait(kShowerSeconds);
    isFiringMeteor = false;
}

}  // namespace velmaro
