#pragma once
// Calls the trigger and collision hooks owed after a physics step. Hooks go to every live
// component of the receiving object, enabled or not (so that a hook can enable its own
// component), as long as the object is active in the hierarchy; each call re-checks that,
// since the hooks before it may have deactivated or destroyed anything.

#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/physics/ContactEvent.hpp"

namespace engine {

class Component;
class GameObject;

class PhysicsDispatch {
public:
    // `targets` is the caller's scratch list, kept from step to step so that delivering
    // allocates nothing.
    static void deliver(const std::vector<ContactEvent>& events, std::vector<Ref<Component>>& targets);

private:
    static bool can_receive(const GameObject* object);
    static bool can_receive(const Component* component);
};

}  // namespace engine
