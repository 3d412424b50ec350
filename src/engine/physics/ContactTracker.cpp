/*
 * Turns the contacts reported during a physics step into enter, stay and exit events. Calls to
 * touch queue raw reports; finish_step merges them into one pair per kind, receiver and other,
 * compares these with the pairs of the step before, and keeps them for the next comparison. Each
 * pair owns a slice of its set's collider list, which lets forget_collider drop a single collider
 * without ending a touch that others still hold up.
 */
#include "engine/physics/ContactTracker.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

namespace engine {

void ContactTracker::touch(Kind kind, GameObject& receiver, GameObject& other,
                           std::uint64_t collider_a, std::uint64_t collider_b,
                           const Contact& contact) {
    reports_.push_back({Key{kind, receiver.order(), other.order()}, reports_.size(), &receiver,
                        &other, {collider_a, collider_b}, contact});
}

// This step's reports become one pair each, in key order.
void ContactTracker::gather() {
    // The lookups in finish_step need key order. The sequence breaks ties, so a pair keeps the
    // contact that was reported first.
    std::sort(reports_.begin(), reports_.end(), [](const Report& a, const Report& b) {
        return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
    });
    gathered_.clear();
    for (const Report& r : reports_) {
        if (gathered_.pairs.empty() || gathered_.pairs.back().key != r.key) {
            gathered_.pairs.push_back(
                {r.key, Ref(*r.receiver), Ref(*r.other), r.contact, gathered_.colliders.size(), 0});
        }
        // The newest pair's slice is the tail of the list, so the search stays within it. Reports
        // (1,5), (2,5), (1,5) under one key leave one pair with a count of 2.
        Pair& pair = gathered_.pairs.back();
        auto begin = gathered_.colliders.begin() + static_cast<std::ptrdiff_t>(pair.first);
        if (std::find(begin, gathered_.colliders.end(), r.colliders) == gathered_.colliders.end()) {
            gathered_.colliders.push_back(r.colliders);
            ++pair.count;
        }
    }
    reports_.clear();
}

void ContactTracker::emit(ContactEvent::Type type, const Pair& pair) {
    ContactEvent& e = events_.emplace_back();
    e.type = type;
    e.receiver = pair.receiver;
    e.other = pair.other;
    e.point = pair.contact.point;
    e.normal = pair.contact.normal;
    e.relative_velocity = pair.contact.relative_velocity;
}

const std::vector<ContactEvent>& ContactTracker::finish_step() {
    gather();
    events_.clear();
    const std::vector<Pair>& was = touching_.pairs;
    const std::vector<Pair>& now = gathered_.pairs;
    auto in = [](const std::vector<Pair>& pairs, const Key& key) {
        auto at = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const Pair& p, const Key& k) { return p.key < k; });
        return at != pairs.end() && at->key == key;
    };
    // Exits go out first, then enters, then stays. Collisions that end or go on raise nothing.
    for (const Pair& pair : was) {
        if (pair.key.kind == Kind::Trigger && !in(now, pair.key))
            emit(ContactEvent::Type::TriggerExit, pair);
    }
    for (const Pair& pair : now) {
        if (in(was, pair.key)) continue;
        emit(pair.key.kind == Kind::Trigger ? ContactEvent::Type::TriggerEnter
                                            : ContactEvent::Type::CollisionEnter,
             pair);
    }
    for (const Pair& pair : now) {
        if (pair.key.kind == Kind::Trigger && in(was, pair.key))
            emit(ContactEvent::Type::TriggerStay, pair);
    }
    // These pairs become what the next step is compared with.
    std::swap(touching_, gathered_);
    return events_;
}

// Compacts both lists in place. This works because slices lie in pair order, so the write index
// never passes the read index.
void ContactTracker::forget(Set& set, std::uint64_t collider) {
    std::size_t kept_pairs = 0, kept_colliders = 0;
    for (Pair& pair : set.pairs) {
        const std::size_t first = kept_colliders;
        for (std::size_t i = pair.first; i < pair.first + pair.count; ++i) {
            const ColliderPair& c = set.colliders[i];
            if (c.first != collider && c.second != collider) set.colliders[kept_colliders++] = c;
        }
        if (kept_colliders == first) continue;  // nothing keeps it up any more
        pair.first = first;
        pair.count = kept_colliders - first;
        if (&set.pairs[kept_pairs] != &pair) set.pairs[kept_pairs] = std::move(pair);
        ++kept_pairs;
    }
    set.pairs.resize(kept_pairs);
    set.colliders.resize(kept_colliders);
}

// A touch that loses its last collider pair here vanishes without a TriggerExit.
void ContactTracker::forget_collider(std::uint64_t collider) {
    forget(touching_, collider);
    std::erase_if(reports_, [&](const Report& r) {
        return r.colliders.first == collider || r.colliders.second == collider;
    });
}

void ContactTracker::clear() {
    reports_.clear();
    touching_.clear();
    gathered_.clear();
    events_.clear();
}

}  // namespace engine
