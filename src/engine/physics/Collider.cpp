/*
 * Ties a collider's life to its scene's PhysicsWorld: enabling adds it, disabling removes it, and
 * edits in between are reported while it holds a physics id.
 */
#include "engine/physics/Collider.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

void Collider::set_trigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    shape_changed();
}

void Collider::set_heard_tags(std::vector<std::string> tags) {
    heard_tags_ = std::move(tags);
    // An unregistered collider just keeps the tags; there is nothing in the world to update.
    if (physics_id_ == 0) return;
    if (PhysicsWorld* world = PhysicsWorld::find(scene())) world->hearing_changed();
}

RigidBody* Collider::attached_body() const {
    for (GameObject* o = &game_object(); o != nullptr; o = o->parent()) {
        // A body outside the world is passed over, so the search goes on to the ancestors.
        for (RigidBody* body : o->get_components<RigidBody>()) {
            if (body->in_world()) return body;
        }
    }
    return nullptr;
}

void Collider::awake() { PhysicsWorld::of(scene()); }

void Collider::on_enable() { PhysicsWorld::of(scene()).add_collider(*this); }

void Collider::on_disable() {
    if (PhysicsWorld* world = PhysicsWorld::find(scene())) world->remove_collider(*this);
}

void Collider::shape_changed() {
    if (physics_id_ == 0) return;
    if (PhysicsWorld* world = PhysicsWorld::find(scene())) world->collider_changed(*this);
}

}  // namespace engine
