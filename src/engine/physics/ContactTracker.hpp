#pragma once
// Turns the contacts of each physics step into enter/stay/exit events. A contact is kept per
// (receiver, other) pair of objects, so an object touching another through several colliders
// enters once and exits once. Pairs that end because a collider left the world (its object
// deactivated or destroyed, or the collider disabled) end silently, as in Unity.
//
// Everything lives in flat vectors that keep their capacity from step to step: a steady step
// allocates nothing.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/ContactEvent.hpp"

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
    // receivers and then of the others. The events stay valid until the next step ends.
    const std::vector<ContactEvent>& finish_step();
    // The collider left the world: contacts that only it kept up end without an exit.
    void forget_collider(std::uint64_t collider);
    void clear();
    std::size_t touching_count() const { return touching_.pairs.size(); }

private:
    using ColliderPair = std::pair<std::uint64_t, std::uint64_t>;
    struct Key {
        Kind kind;
        std::uint64_t receiver;  // GameObject::order(), unique within the scene
        std::uint64_t other;
        auto operator<=>(const Key&) const = default;
    };
    struct Report {
        Key key;
        std::size_t sequence;  // keeps the first report of a pair first
        GameObject* receiver;
        GameObject* other;
        ColliderPair colliders;
        Contact contact;
    };
    struct Pair {
        Key key;
        Ref<GameObject> receiver;
        Ref<GameObject> other;
        Contact contact;
        // The collider pairs behind the contact, in the set's list; it ends silently once
        // each lost a collider.
        std::size_t first = 0;
        std::size_t count = 0;
    };
    // Pairs in key order, with the collider pairs they hold.
    struct Set {
        std::vector<Pair> pairs;
        std::vector<ColliderPair> colliders;
        void clear() {
            pairs.clear();
            colliders.clear();
        }
    };

    void gather();
    static void forget(Set& set, std::uint64_t collider);
    void emit(ContactEvent::Type type, const Pair& pair);

    std::vector<Report> reports_;  // this step's, in the order they came
    Set touching_;                 // as of the last finished step
    Set gathered_;                 // this step's, being made from the reports
    std::vector<ContactEvent> events_;
};

}  // namespace engine
