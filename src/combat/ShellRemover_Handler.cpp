/*
 * Gives a shell its whole life in awake(): a random push if it has a body, then a timed removal.
 */
#include "combat/ShellRemover_Handler.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/RigidBody.hpp"

namespace velmaro {

void ShellRemover_Handler::awake() {
    if (auto* body = game_object().get_component<engine::RigidBody>()) {
        // Whole numbers from 40 to 69.
        const auto force = static_cast<float>(engine::Random::range(kLeastForce, kMostForce));
        body->add_force(transform().forward() * force);
    }
    scene().destroy(game_object(), kLife);
}

}  // namespace velmaro
