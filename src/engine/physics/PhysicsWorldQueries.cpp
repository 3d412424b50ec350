// The physics world's queries: rays, line tests and sphere overlaps, and the collectors that
// keep what Bullet reports by the game's layer, trigger and body rules.

#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"
#include "engine/physics/RayTest.hpp"

namespace engine {

namespace {

// The cap also turns an infinite max_distance into a finite reach, so the end point computed from
// origin + unit * reach stays finite.
constexpr float kMaxRayDistance = 1e5f;

// A ray's unit direction and its reach, capped; nothing for no direction or no distance.
struct RaySpan {
    glm::vec3 unit;
    float reach;
};

// The direction's length never scales the reach: (0, 0, 2) with a max_distance of 5 gives the unit
// (0, 0, 1) and a reach of 5.
std::optional<RaySpan> ray_span(const glm::vec3& direction, float max_distance) {
    const float length = glm::length(direction);
    // Both tests are written as negated comparisons so that NaN fails them too; a plain `length <=
    // 1e-12f` would let it through to the division.
    if (!(length > 1e-12f) || !(max_distance > 0.0f)) return std::nullopt;
    return RaySpan{direction / length, std::min(max_distance, kMaxRayDistance)};
}

}  // namespace

// A coarse test per Bullet object. A body passes when any of its layers is in the mask, since the
// collider that is struck is known only at the hit; addSingleResult() therefore runs accepts()
// again on that one collider.
bool PhysicsWorld::Impl::RayCollector::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kBodyPart) {
        return (static_cast<const Body*>(o->getUserPointer())->layers & mask) != 0;
    }
    if (o->getUserIndex() == kColliderPart) {
        return accepts(*static_cast<const Entry*>(o->getUserPointer()));
    }
    return false;
}

btScalar PhysicsWorld::Impl::RayCollector::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                                           bool normal_in_world) {
    // For a body, entry_of() reads this as the index of the compound child. Without shape info, -1
    // makes it find nothing on a body, while a standalone collider is found whatever the index.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Entry* e = entry_of(r.m_collisionObject, child);
    // Returning the fraction unchanged leaves the ray at its present length, so a rejected hit
    // cannot hide an accepted one behind it.
    if (e == nullptr || !accepts(*e)) return m_closestHitFraction;
    if (skipped != nullptr && e->host == skipped) return m_closestHitFraction;
    btVector3 normal =
        normal_in_world
            ? r.m_hitNormalLocal
            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // With hits of fraction 0.4 on id 7, 0.4 on id 3 and 0.6 on id 1, the one kept is id 3.
    if (all && first_of_all) {
        // raycast_all's first: the nearest, then the lowest collider id, then the
        // first reported; the ray still sees every hit, as raycast_all's does.
        if (found.empty() || r.m_hitFraction < found.front().fraction ||
            (r.m_hitFraction == found.front().fraction &&
             e->id < found.front().entry->id)) {
            found.assign(1, {e, r.m_hitFraction, normal});
        }
        return m_closestHitFraction;
    }
    // The fraction is not shortened here, so farther hits keep arriving. One collider may be added
    // several times; raycast_all() thins these out.
    if (all) {
        found.push_back({e, r.m_hitFraction, normal});
        return m_closestHitFraction;
    }
    // Shortening the fraction lets Bullet pass over whatever lies farther. The strict comparison
    // keeps the first reported of equally near hits, and `found` never holds more than one.
    if (r.m_hitFraction < m_closestHitFraction) {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        found.assign(1, {e, r.m_hitFraction, normal});
    }
    return m_closestHitFraction;
}

// Fractions run along the segment that was cast, so `reach` must be the same value that set its
// end point: a fraction of 0.2 with a reach of 50 is a distance of 10.
RaycastHit PhysicsWorld::Impl::hit_of(const RayCollector::Found& f, const glm::vec3& origin,
                                      const glm::vec3& unit, float reach) {
    RaycastHit hit;
    hit.distance = f.fraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = glm::normalize(to_glm(f.normal));
    hit.object = Ref(*f.entry->object);
    hit.collider = Ref(*f.entry->collider);
    // A collider that moves with no body leaves hit.body at its default.
    if (f.entry->host != nullptr) hit.body = Ref(*f.entry->host->component);
    return hit;
}

bool PhysicsWorld::Impl::OverlapCollector::needsCollision(btBroadphaseProxy* proxy) const {
    return rays.needsCollision(proxy);
}

btScalar PhysicsWorld::Impl::OverlapCollector::addSingleResult(
    btManifoldPoint&, const btCollisionObjectWrapper* a, int, int index_a,
    const btCollisionObjectWrapper* b, int, int index_b) {
    // The probe can arrive as either side of the pair, and the child index has to be taken from
    // the same side as the other object.
    bool probe_first = a->getCollisionObject() == &probe;
    Entry* e = entry_of((probe_first ? b : a)->getCollisionObject(),
                        probe_first ? index_b : index_a);
    // An object is added once per reported point, so duplicates are normal here; sphere_overlap()
    // removes them.
    if (e != nullptr && rays.accepts(*e)) found.push_back(e->object);
    return 0.0f;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float max_distance, std::uint32_t mask,
                                                bool hit_triggers) {
    const std::optional<RaySpan> span = ray_span(direction, max_distance);
    if (!span) return std::nullopt;
    const auto [unit, reach] = *span;
    impl_->ensure();
    Impl::RayCollector collector(mask, hit_triggers, false);
    RayTest::run(impl_->world, to_bt(origin), to_bt(origin + unit * reach), collector);
    if (collector.found.empty()) return std::nullopt;
    return Impl::hit_of(collector.found.front(), origin, unit, reach);
}

// Solid colliders only. The skipped body's hits are dropped inside the collector, before they can
// compete for nearest, so a collider behind that body is still found. A null `skipped` drops
// nothing.
std::optional<RaycastHit> PhysicsWorld::raycast_past(const RigidBody& ignored,
                                                     const glm::vec3& origin,
                                                     const glm::vec3& direction,
                                                     float max_distance, std::uint32_t mask) {
    const std::optional<RaySpan> span = ray_span(direction, max_distance);
    if (!span) return std::nullopt;
    const auto [unit, reach] = *span;
    impl_->ensure();
    Impl::RayCollector collector(mask, false, true);
    collector.first_of_all = true;
    Impl::Body* skipped = impl_->bodies.find(ignored.physics_id_);
    collector.skipped = skipped;
    RayTest::run(impl_->world, to_bt(origin), to_bt(origin + unit * reach), collector);
    if (collector.found.empty()) return std::nullopt;
    return Impl::hit_of(collector.found.front(), origin, unit, reach);
}

// Equal end points give a zero length, which ray_span() turns into no hit. The distance cap holds
// here too: on a line of 2e5 only the first half is tested.
std::optional<RaycastHit> PhysicsWorld::linecast(const glm::vec3& from, const glm::vec3& to,
                                                 std::uint32_t mask, bool hit_triggers) {
    return raycast(from, to - from, glm::length(to - from), mask, hit_triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(const glm::vec3& origin,
                                                  const glm::vec3& direction, float max_distance,
                                                  std::uint32_t mask, bool hit_triggers) {
    const std::optional<RaySpan> span = ray_span(direction, max_distance);
    if (!span) return {};
    const auto [unit, reach] = *span;
    impl_->ensure();
    Impl::RayCollector collector(mask, hit_triggers, true);
    RayTest::run(impl_->world, to_bt(origin), to_bt(origin + unit * reach), collector);
    // One hit per collider, its nearest (the first reported of equals), in collider order;
    // then nearest first, equals in collider order.
    std::vector<Impl::RayCollector::Found> ordered = std::move(collector.found);
    // Hits (id 7, 0.5), (id 3, 0.5), (id 7, 0.2) become 3 at 0.5, 7 at 0.2, 7 at 0.5; the erase
    // drops the last, and the sort by fraction returns 7, then 3.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.entry->id != b.entry->id ? a.entry->id < b.entry->id : a.fraction < b.fraction;
    });
    // std::unique only compares neighbours and keeps the first of a run, so it needs the sort
    // above to have grouped each collider with its nearest hit in front.
    ordered.erase(std::unique(ordered.begin(), ordered.end(),
                              [](const auto& a, const auto& b) { return a.entry == b.entry; }),
                  ordered.end());
    // This sort has to be stable: it compares fractions alone, and equals keep their id order from
    // the first sort.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> hits;
    for (const auto& f : ordered) hits.push_back(Impl::hit_of(f, origin, unit, reach));
    return hits;
}

std::vector<GameObject*> PhysicsWorld::sphere_overlap(const glm::vec3& center, float radius,
                                                      std::uint32_t mask, bool hit_triggers) {
    // Rejects NaN as well as zero and negative radii.
    if (!(radius > 0.0f)) return {};
    impl_->ensure();
    btSphereShape shape(radius);
    btCollisionObject probe;
    // The probe keeps a raw pointer to the shape, so the shape is declared first and outlives it.
    // The probe is never added to the world; it exists for this one test.
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    Impl::OverlapCollector collector(probe, mask, hit_triggers);
    impl_->world.contactTest(&probe, collector);
    std::vector<GameObject*> objects = std::move(collector.found);
    // Sorting makes the result independent of the order in which Bullet reports contacts. It also
    // brings repeats of an object together for std::unique, which relies on different objects
    // having different order() values.
    std::sort(objects.begin(), objects.end(),
              [](const GameObject* a, const GameObject* b) { return a->order() < b->order(); });
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    return objects;
}

}  // namespace engine
