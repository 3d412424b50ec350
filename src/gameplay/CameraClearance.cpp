/*
 * Walks the hits of one ray from the pivot toward the wanted camera place and turns the first one
 * not belonging to the target into a camera distance.
 */
#include "gameplay/CameraClearance.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"

namespace velmaro {

float CameraClearance::free_distance(engine::Scene& scene, const glm::vec3& pivot,
                                     const glm::vec3& wanted, const engine::GameObject* target,
                                     std::uint32_t mask, float closest) {
    const float full = glm::length(wanted - pivot);
    engine::PhysicsWorld* world = engine::PhysicsWorld::find(scene);
    // Phrased so that a NaN length leaves here too, as a zero one does.
    if (world == nullptr || !(full > 0.0f)) return full;
    for (const engine::RaycastHit& hit : world->raycast_all(pivot, wanted - pivot, full, mask)) {
        const engine::GameObject* object = hit.game_object();
        if (object == nullptr || belongs_to(*object, target)) continue;
        const engine::RigidBody* body = hit.body.get();
        if (body != nullptr && belongs_to(body->game_object(), target)) continue;
        // With the margin of 0.3, a hit at 5 gives 4.7. The inner min keeps the lower bound from
        // exceeding the upper, which std::clamp requires.
        return std::clamp(hit.distance - kMargin, std::min(closest, full), full);
    }
    return full;
}

bool CameraClearance::belongs_to(const engine::GameObject& object,
                                 const engine::GameObject* target) {
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == target) return true;
    }
    return false;
}

}  // namespace velmaro
