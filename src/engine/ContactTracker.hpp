#pragma once
// Turns the contacts of each physics step into enter/stay/exit events. A contact is kept per
// (receiver, other) pair of objects, so an object touching another through several colliders
// enters once and exits once. Pairs that end because a collider left the world (its object
// deactivated or destroyed, or the collider disabled) end silently, as in Unity.

#include <compare>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/ContactEvent.hpp"

namespace engine {

class ContactTracker {
public:
    enum class Kind : std::uint8_t { Trigger, Collision };
    struct Contact {
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
        glm::vec3 relative_velocity{0.0f};
    };

    // Reports, during a step, that `receiver` touches `other` through the colliders with the
    // world's ids `collider_a` and `collider_b`. The first report of a pair in a step keeps
    // its contact.
    void touch(Kind kind, GameObject& receiver, GameObject& other, std::uint64_t collider_a,
               std::uint64_t collider_b, const Contact& contact);
    // Ends the step: exits first, then enters, then stays, each in creation order of the
    // receivers and then of the others.
    std::vector<ContactEvent> finish_step();
    // The collider left the world: contacts that only it kept up end without an exit.
    void forget_collider(std::uint64_t collider);
    void clear();
    std::size_t touching_count() const { return touching_.size(); }

private:
    struct Key {
        Kind kind;
        std::uint64_t receiver;  // GameObject::order(), unique within the scene
        std::uint64_t other;
        auto operator<=>(const Key&) const = default;
    };
    struct Pair {
        Ref<GameObject> receiver;
        Ref<GameObject> other;
        // The collider pairs behind the contact; it ends silently once each lost a collider.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> colliders;
        Contact contact;
    };

    std::map<Key, Pair> touching_;  // as of the last finished step
    std::map<Key, Pair> current_;   // being gathered
};

}  // namespace engine
