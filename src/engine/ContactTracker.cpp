/*
 * Derives contact events by comparing two maps: touch() fills current_ during a step, and
 * finish_step() sets it against touching_, the result of the step before. A key in just one map is
 * an enter or an exit; a key in both is a stay. The gathered map then becomes the one to compare
 * with.
 */
#include "engine/ContactTracker.hpp"

#include <algorithm>
#include <iterator>

#include "engine/GameObject.hpp"

namespace engine {

namespace {

using ColliderPair = std::pair<std::uint64_t, std::uint64_t>;

void add_unique(std::vector<ColliderPair>& pairs, const ColliderPair& pair) {
    if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
}

}  // namespace

void ContactTracker::touch(Kind kind, GameObject& receiver, GameObject& other,
                           std::uint64_t collider_a, std::uint64_t collider_b,
                           const Contact& contact) {
    // A repeated report finds the existing entry, so it adds its collider pair and leaves the rest
    // alone.
    auto [it, fresh] = current_.try_emplace(Key{kind, receiver.order(), other.order()});
    Pair& pair = it->second;
    if (fresh) {
        pair.receiver = Ref(receiver);
        pair.other = Ref(other);
        pair.contact = contact;
    }
    add_unique(pair.colliders, {collider_a, collider_b});
}

std::vector<ContactEvent> ContactTracker::finish_step() {
    std::vector<ContactEvent> events;
    auto event = [](ContactEvent::Type type, const Pair& pair) {
        ContactEvent e;
        e.type = type;
        e.receiver = pair.receiver;
        e.other = pair.other;
        e.point = pair.contact.point;
        e.normal = pair.contact.normal;
        e.relative_velocity = pair.contact.relative_velocity;
        return e;
    };
    // Exits are reported for triggers only; a collision that ends just drops out of the map.
    for (const auto& [key, pair] : touching_) {
        if (key.kind == Kind::Trigger && !current_.contains(key)) {
            events.push_back(event(ContactEvent::Type::TriggerExit, pair));
        }
    }
    for (const auto& [key, pair] : current_) {
        if (touching_.contains(key)) continue;
        events.push_back(event(key.kind == Kind::Trigger ? ContactEvent::Type::TriggerEnter
                                                         : ContactEvent::Type::CollisionEnter,
                               pair));
    }
    for (const auto& [key, pair] : current_) {
        if (key.kind == Kind::Trigger && touching_.contains(key)) {
            events.push_back(event(ContactEvent::Type::TriggerStay, pair));
        }
    }
    touching_ = std::move(current_);
    // A moved-from map has unspecified contents, so it is emptied before the next step gathers
    // into it.
    current_.clear();
    return events;
}

// With collider pairs (1, 7) and (2, 7), forgetting 1 leaves the contact standing, while
// forgetting 7 erases it. Both maps are edited, so finish_step() finds no old entry to report as
// an exit.
void ContactTracker::forget_collider(std::uint64_t collider) {
    for (auto* pairs : {&touching_, &current_}) {
        for (auto it = pairs->begin(); it != pairs->end();) {
            std::erase_if(it->second.colliders, [&](const ColliderPair& p) {
                return p.first == collider || p.second == collider;
            });
            it = it->second.colliders.empty() ? pairs->erase(it) : std::next(it);
        }
    }
}

void ContactTracker::clear() {
    touching_.clear();
    current_.clear();
}

}  // namespace engine
