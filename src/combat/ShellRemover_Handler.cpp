/*
 * Pushes a shell with a whole-number force from 40 to 69 if it has a body, and books its removal
 * either way.
 */
#include "combat/ShellRemover_Handler.hpp"

#include "engine/Random.hpp"
#include "engine/RigidBody.hpp"
#include "engine/Scene.hpp"

namespace velmaro {

void ShellRemover_Handler::awake() {
    if (auto* body = game_object().get_component<engine::RigidBody>()) {
        const auto force = static_cast<float>(engine::Random::range(kLeastForce, kMostForce));
        body->add_force(transform().forward() * force);
    }
    scene().destroy(game_object(), kLife);
}

}  // namespace velmaro
