/*
 * Walks the events in order and, for each, lists the receiver's live components in `targets`
 * before calling a hook, so that hooks may change the component list meanwhile. Receiver,
 * component and other object are looked up again through their Refs before each call.
 */
#include "engine/physics/PhysicsDispatch.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collision.hpp"

namespace engine {

bool PhysicsDispatch::can_receive(const GameObject* object) {
    return object != nullptr && !object->destroy_pending() && object->active_in_hierarchy();
}

bool PhysicsDispatch::can_receive(const Component* component) {
    return component != nullptr && component->awoken_ && !component->destroyed_;
}

void PhysicsDispatch::deliver(const std::vector<ContactEvent>& events,
                              std::vector<Ref<Component>>& targets) {
    for (const ContactEvent& event : events) {
        GameObject* receiver = event.receiver.get();
        if (!can_receive(receiver) || event.other.get() == nullptr) continue;
        // A component that a hook adds to the receiver misses the current event but can be listed
        // for the next one.
        targets.clear();
        for (const auto& c : receiver->components()) {
            if (can_receive(c.get())) targets.emplace_back(*c);
        }
        for (const Ref<Component>& target : targets) {
            Component* c = target.get();
            GameObject* other = event.other.get();
            // A receiver that can no longer be called ends the event for its remaining components,
            // while a lost component skips only its own call.
            if (!can_receive(event.receiver.get())) break;
            if (!can_receive(c) || other == nullptr) continue;
            switch (event.type) {
                case ContactEvent::Type::TriggerEnter:
                    c->on_trigger_enter(*other);
                    break;
                case ContactEvent::Type::TriggerStay:
                    c->on_trigger_stay(*other);
                    break;
                case ContactEvent::Type::TriggerExit:
                    c->on_trigger_exit(*other);
                    break;
                case ContactEvent::Type::CollisionEnter: {
                    Collision collision{other, event.point, event.normal, event.relative_velocity};
                    c->on_collision_enter(collision);
                    break;
                }
            }
        }
    }
}

}  // namespace engine
