/*
 * Pushes the body in rb along this object's own forward axis; an empty rb is skipped.
 */
#include "combat/RandomForceScript.hpp"

#include "engine/core/Transform.hpp"

namespace velmaro {

void RandomForceScript::update() {
    if (engine::RigidBody* body = rb.get()) body->add_force(transform().forward() * kForce);
}

}  // namespace velmaro
