#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/MatrixProduct.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ContactTracker.hpp"
#include "engine/physics/PhysicsDispatch.hpp"
#include "engine/physics/RayTest.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/ShapePiece.hpp"

namespace engine {

namespace {

using LayerRows = std::array<std::uint32_t, PhysicsWorld::kLayerCount>;

// What a Bullet object's user index says its user pointer is.
constexpr int kColliderPart = 1;
constexpr int kBodyPart = 2;
// Resting contacts hover around zero separation; counting collisions from a little above it
// keeps a body at rest from entering again and again.
constexpr float kTouchSlop = 0.01f;
constexpr float kMaxRayDistance = 1e5f;
// Unity's sleep threshold (mass-normalised kinetic energy 0.005) as speeds.
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.1f;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;
constexpr std::uint64_t kNeverSynced = ~std::uint64_t{0};

// Bullet's default pools (4,096 contact manifolds, 4,096 pair algorithms, zeroed when made)
// take longer to lay out than the rest of a level load; the bank job with 128 enemies keeps
// under ten alive at once, a pile of props a few hundred, and past its pool Bullet takes
// from the heap.
btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

constexpr std::uint64_t kAllTags = ~std::uint64_t{0};
// Tags past the 63rd share the last bit, which then stands for all of them.
constexpr int kLastTagBit = 63;

// Unity's drag scales the velocity by 1 / (1 + drag * dt) each step; Bullet scales it by
// (1 - damping)^dt.
float bullet_damping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};  // absolute per axis
};

// The world scale of a matrix per axis, as decompose() measures it.
glm::vec3 scale_of(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
            glm::length(glm::vec3(m[2]))};
}

Pose decompose(const glm::mat4& m) {
    glm::vec3 x(m[0]), y(m[1]), z(m[2]);
    Pose p;
    p.position = glm::vec3(m[3]);
    p.scale = scale_of(m);
    auto unit = [](const glm::vec3& v, float length) {
        return length > 1e-12f ? v / length : glm::vec3(0.0f);
    };
    glm::vec3 ux = unit(x, p.scale.x), uy = unit(y, p.scale.y), uz = unit(z, p.scale.z);
    if (glm::dot(glm::cross(ux, uy), uz) < 0.0f) ux = -ux;  // a mirror; shapes cannot mirror
    p.rotation = glm::normalize(glm::quat_cast(glm::mat3(ux, uy, uz)));
    return p;
}

// decompose() of a pure scaling, as glm::scale makes it: no move, no turn (each axis divided
// by its own length is exactly 1), and the same lengths.
Pose decompose_scaling(const glm::mat4& m) {
    Pose p;
    p.scale = scale_of(m);
    if (!(p.scale.x > 1e-12f && p.scale.y > 1e-12f && p.scale.z > 1e-12f)) return decompose(m);
    return p;
}

// glm's inverse, inlined whole. Left as a call, this large file emits its own copy of glm's
// template, built under its tight inlining budget; the linker may then pick it for the whole
// game. Same arithmetic.
[[gnu::flatten]] glm::mat4 inverse_of(const glm::mat4& m) { return glm::inverse(m); }

glm::mat4 pose_matrix(const glm::vec3& position, const glm::quat& rotation) {
    return matrix_product(glm::translate(glm::mat4(1.0f), position), glm::mat4_cast(rotation));
}

// A ray's unit direction and its reach, capped; nothing for no direction or no distance.
struct RaySpan {
    glm::vec3 unit;
    float reach;
};

std::optional<RaySpan> ray_span(const glm::vec3& direction, float max_distance) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(max_distance > 0.0f)) return std::nullopt;
    return RaySpan{direction / length, std::min(max_distance, kMaxRayDistance)};
}

bool same_scale(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = glm::abs(a - b);
    glm::vec3 tolerance = 1e-5f * glm::max(glm::abs(a), glm::vec3(1.0f));
    return d.x <= tolerance.x && d.y <= tolerance.y && d.z <= tolerance.z;
}

// Child shapes of compounds carry their collider's layer, so that the layer matrix applies
// to each collider of a body and not only to the body as a whole.
bool child_shapes_collide(const btCollisionShape* a, const btCollisionShape* b) {
    const void* rows = a->getUserPointer();
    if (rows == nullptr || rows != b->getUserPointer()) return true;
    const auto& r = *static_cast<const LayerRows*>(rows);
    return ((r[a->getUserIndex() & 31] >> (b->getUserIndex() & 31)) & 1u) != 0;
}

// The broadphase offers every overlapping pair again at each step; one it already holds passed
// the pair filter when it was made, and whatever the filter reads (layers, hooks, tags, bodies)
// takes the objects out and back in when it changes, so it is found without asking again.
class KnownPairsFirst final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        if (btBroadphasePair* known = findPair(a, b)) return known;
        return btHashedOverlappingPairCache::addOverlappingPair(a, b);
    }
};

// The solver visits contacts in the order of the dispatcher's manifolds, which is the order in
// which pairs happened to be made and dropped. Put in a fixed order (by the ids of the two
// objects, then by the parts touching) before each solve, the same world steps the same
// however many unrelated pairs (triggers, queries) came and went in between.
class OrderedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void solveConstraints(btContactSolverInfo& info) override {
        order_manifolds();
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

    // As Bullet's, but each island is named after its first object rather than after whichever
    // object the order of the pairs made its root: the island's id decides where its contacts
    // come in the solver's sort.
    void calculateSimulationIslands() override {
        btSimulationIslandManager& islands = *getSimulationIslandManager();
        islands.updateActivationState(getCollisionWorld(), getCollisionWorld()->getDispatcher());
        btUnionFind& sets = islands.getUnionFind();
        auto joins = [&](const btCollisionObject* a, const btCollisionObject* b) {
            if (a != nullptr && b != nullptr && !a->isStaticOrKinematicObject() &&
                !b->isStaticOrKinematicObject())
                sets.unite(a->getIslandTag(), b->getIslandTag());
        };
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
            joins(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
        }
        for (int i = 0; i < m_constraints.size(); ++i) {
            btTypedConstraint* c = m_constraints[i];
            if (c->isEnabled()) joins(&c->getRigidBodyA(), &c->getRigidBodyB());
        }
        name_islands_after_first(sets);
        islands.storeIslandActivationState(getCollisionWorld());
    }

    // Bullet's pass over the boxes of awake objects, leaving out those refreshed already.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
            if (o->getUserIndex3() == pass_) continue;
            updateSingleAabb(o);
        }
        // The next pass's mark; never Bullet's -1 that every object starts with.
        pass_ = pass_ == std::numeric_limits<int>::max() ? 0 : pass_ + 1;
    }
    // `o` cannot move before the next step and its box is up to date: marked with the
    // coming pass in the object's third user index, which nothing else uses.
    void refreshed(btCollisionObject& o) { o.setUserIndex3(pass_); }

private:
    using Key = std::array<long long, 6>;

    static long long id_of(const btCollisionObject* o) {
        return o->getUserIndex2() >= 0 ? o->getUserIndex2()
                                       : (1ll << 40) + o->getBroadphaseHandle()->m_uniqueId;
    }

    static Key key_of(const btPersistentManifold* m) {
        long long a = id_of(m->getBody0()), b = id_of(m->getBody1());
        Key key{std::min(a, b), std::max(a, b), -1, -1, -1, -1};
        if (m->getNumContacts() > 0) {
            const btManifoldPoint& p = m->getContactPoint(0);
            key[2] = a < b ? p.m_index0 : p.m_index1;
            key[3] = a < b ? p.m_index1 : p.m_index0;
            key[4] = a < b ? p.m_partId0 : p.m_partId1;
            key[5] = a < b ? p.m_partId1 : p.m_partId0;
        }
        return key;
    }

    void order_manifolds() {
        btDispatcher& d = *getDispatcher();
        const int count = d.getNumManifolds();
        if (count < 2) return;
        btPersistentManifold** manifolds = d.getInternalManifoldPointer();
        keyed_.clear();
        for (int i = 0; i < count; ++i) keyed_.push_back({key_of(manifolds[i]), i, manifolds[i]});
        // Equal keys keep their order (as a stable sort would, without its buffer). Last
        // step's order mostly holds, new pairs aside, so check before sorting.
        const auto before = [](const Keyed& x, const Keyed& y) {
            return std::tie(x.key, x.position) < std::tie(y.key, y.position);
        };
        if (!std::is_sorted(keyed_.begin(), keyed_.end(), before)) {
            std::sort(keyed_.begin(), keyed_.end(), before);
        }
        for (int i = 0; i < count; ++i) {
            manifolds[i] = keyed_[static_cast<std::size_t>(i)].manifold;
            manifolds[i]->m_index1a = i;  // where the dispatcher looks for it when it goes
        }
    }

    void name_islands_after_first(btUnionFind& sets) {
        const int n = sets.getNumElements();
        root_.resize(static_cast<std::size_t>(n));  // reused: no allocation in a steady step
        first_.assign(static_cast<std::size_t>(n), n);
        for (int i = 0; i < n; ++i) {
            root_[static_cast<std::size_t>(i)] = sets.find(i);
            int& f = first_[static_cast<std::size_t>(root_[static_cast<std::size_t>(i)])];
            f = std::min(f, i);
        }
        for (int i = 0; i < n; ++i) {
            sets.getElement(i).m_id =
                first_[static_cast<std::size_t>(root_[static_cast<std::size_t>(i)])];
        }
    }

    struct Keyed {
        Key key;
        int position;  // in the dispatcher's list before sorting
        btPersistentManifold* manifold;
    };
    std::vector<Keyed> keyed_;
    int pass_ = 0;
    std::vector<int> root_, first_;  // per union-find element, for naming islands
};

// Registered parts by id, kept in a vector in id order (ids only grow, so new ones go last):
// the per-step walks read it straight through instead of hopping along a tree.
template <typename T>
class IdTable {
public:
    using Items = std::vector<std::unique_ptr<T>>;

    T* find(std::uint64_t id) const {
        auto it = lower(id);
        return it != items_.end() && (*it)->id == id ? it->get() : nullptr;
    }
    void add(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }
    void erase(std::uint64_t id) {
        auto it = lower(id);
        if (it != items_.end() && (*it)->id == id) items_.erase(it);
    }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }
    typename Items::const_iterator begin() const { return items_.begin(); }
    typename Items::const_iterator end() const { return items_.end(); }

private:
    typename Items::const_iterator lower(std::uint64_t id) const {
        return std::lower_bound(items_.begin(), items_.end(), id,
                                [](const std::unique_ptr<T>& item, std::uint64_t key) {
                                    return item->id < key;
                                });
    }
    Items items_;
};

}  // namespace

struct PhysicsWorld::Impl {
    struct Body;

    // One registered collider.
    struct Entry {
        enum class Place : std::uint8_t { None, Standalone, Compound, Ignored };

        std::uint64_t id = 0;
        Ref<Collider> ref;
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        int layer = 0;
        bool trigger = false;
        // Its object's tag as a bit, and the tags that the hooks of its object and its body's
        // object hear (0 when they have no contact hooks).
        std::uint64_t tag_bit = kAllTags;
        std::uint64_t hears = kAllTags;
        Body* host = nullptr;  // the body it moves with
        Place place = Place::None;
        bool dirty = true;
        bool moving = false;  // a static collider that the game moved: kinematic to Bullet
        bool warned = false;
        // Standalone: its own collision object.
        std::vector<ShapePiece> pieces;
        std::unique_ptr<btCompoundShape> group;
        std::shared_ptr<btCollisionShape> shared;  // instead of pieces: the collider's own shape
        btTransform offset = btTransform::getIdentity();
        std::unique_ptr<btCollisionObject> bt;
        // The world matrix (standalone) or the matrix relative to the host (compound) that
        // the Bullet side was last built or placed from.
        glm::mat4 synced{0.0f};
        // Standalone: the rotation decompose() found in `synced`, for a move that only shifts it.
        glm::quat synced_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The transform version `synced` was taken at; an unchanged version skips the compare.
        std::uint64_t synced_version = kNeverSynced;
        glm::vec3 built_scale{1.0f};
        std::size_t first_child = 0;
        std::size_t child_count = 0;
    };

    // One registered rigid body; its compound holds the solid colliders that ride it.
    struct Body {
        std::uint64_t id = 0;
        Ref<RigidBody> ref;
        RigidBody* component = nullptr;
        GameObject* object = nullptr;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<ShapePiece> pieces;   // compound children, in order
        std::vector<Entry*> child_owner;  // per compound child; null once its collider left
        std::vector<Entry*> members;      // colliders in the compound
        std::unique_ptr<btRigidBody> body;
        std::uint32_t layers = 0;
        std::uint64_t tag_bits = kAllTags;  // its colliders' tags and hearing, together
        std::uint64_t hears = kAllTags;
        bool dirty = true;
        bool in_bullet = false;
        bool kinematic_applied = false;
        glm::vec3 synced_position{0.0f};
        std::uint64_t synced_version = kNeverSynced;    // of the body's transform
        std::uint64_t compound_version = kNeverSynced;  // the body's, when its children were placed
        glm::quat synced_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        btVector3 velocity_before{0.0f, 0.0f, 0.0f};
        // Bullet's damping for the drags and step it was last worked out for.
        float damped_drag = std::numeric_limits<float>::quiet_NaN();
        float damped_angular_drag = std::numeric_limits<float>::quiet_NaN();
        float damped_step = std::numeric_limits<float>::quiet_NaN();
        float linear_damping = 0.0f;
        float angular_damping = 0.0f;

        bool dynamic() const { return !component->is_kinematic(); }
    };

    // What the broadphase and the queries need to know about a Bullet object.
    struct Side {
        bool ours = false;
        Body* host = nullptr;
        std::uint32_t layers = 0;
        bool trigger = false;
        bool dynamic = false;
        std::uint64_t tags = kAllTags;
        std::uint64_t hears = kAllTags;
    };

    struct PairFilter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            return impl->may_touch(static_cast<const btCollisionObject*>(a->m_clientObject),
                                   static_cast<const btCollisionObject*>(b->m_clientObject));
        }
    };

    Impl(PhysicsWorld& owner, LayerRows& rows)
        : owner(owner),
          rows(rows),
          configuration(pool_sizes()),
          dispatcher(&configuration),
          broadphase(&pairs),
          world(&dispatcher, &broadphase, &solver, &configuration) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(to_bt(owner.gravity_));
        // New pairs are looked for once per step, tree against tree, rather than at every box
        // that moves.
        broadphase.m_deferedcollide = true;
        // Sleeping static colliders keep their boxes; only what moves is refreshed.
        world.setForceUpdateAllAabbs(false);
        gCompoundChildShapePairCallback = &child_shapes_collide;
        gCompoundCompoundChildShapePairCallback = &child_shapes_collide;
    }

    ~Impl() {
        for (const auto& e : entries) {
            if (Collider* c = e->ref.get()) c->physics_id_ = 0;
            if (e->bt) world.removeCollisionObject(e->bt.get());
            release_shared(*e);
        }
        for (const auto& b : bodies) {
            if (RigidBody* r = b->ref.get()) {
                r->body_ = nullptr;
                r->physics_id_ = 0;
            }
            if (b->in_bullet) world.removeRigidBody(b->body.get());
        }
        entries.clear();
        bodies.clear();
    }

    // --- queries ------------------------------------------------------------------------

    struct RayCollector : btCollisionWorld::RayResultCallback {
        struct Found {
            Entry* entry = nullptr;
            float fraction = 0.0f;
            btVector3 normal{0.0f, 0.0f, 0.0f};
        };

        RayCollector(std::uint32_t mask, bool triggers, bool all)
            : mask(mask), triggers(triggers), all(all) {}

        bool accepts(const Entry& e) const {
            return (mask & PhysicsWorld::layer_mask(e.layer)) != 0 && (triggers || !e.trigger);
        }

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kBodyPart) {
                return (static_cast<const Body*>(o->getUserPointer())->layers & mask) != 0;
            }
            if (o->getUserIndex() == kColliderPart) {
                return accepts(*static_cast<const Entry*>(o->getUserPointer()));
            }
            return false;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                                 bool normal_in_world) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Entry* e = entry_of(r.m_collisionObject, child);
            if (e == nullptr || !accepts(*e)) return m_closestHitFraction;
            if (skipped != nullptr && e->host == skipped) return m_closestHitFraction;
            btVector3 normal =
                normal_in_world
                    ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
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
            if (all) {
                found.push_back({e, r.m_hitFraction, normal});
                return m_closestHitFraction;
            }
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                m_collisionObject = r.m_collisionObject;
                found.assign(1, {e, r.m_hitFraction, normal});
            }
            return m_closestHitFraction;
        }

        std::uint32_t mask;
        bool triggers;
        bool all;
        bool first_of_all = false;  // with `all`: keep only what raycast_all would list first
        const Body* skipped = nullptr;  // hits on colliders moving with it are not reported
        std::vector<Found> found;
    };

    static RaycastHit hit_of(const RayCollector::Found& f, const glm::vec3& origin,
                             const glm::vec3& unit, float reach) {
        RaycastHit hit;
        hit.distance = f.fraction * reach;
        hit.point = origin + unit * hit.distance;
        hit.normal = glm::normalize(to_glm(f.normal));
        hit.object = Ref(*f.entry->object);
        hit.collider = Ref(*f.entry->collider);
        if (f.entry->host != nullptr) hit.body = Ref(*f.entry->host->component);
        return hit;
    }

    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        OverlapCollector(const btCollisionObject& probe, std::uint32_t mask, bool triggers)
            : probe(probe), rays(mask, triggers, false) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return rays.needsCollision(proxy);
        }

        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int,
                                 int index_a, const btCollisionObjectWrapper* b, int,
                                 int index_b) override {
            bool probe_first = a->getCollisionObject() == &probe;
            Entry* e = entry_of((probe_first ? b : a)->getCollisionObject(),
                                probe_first ? index_b : index_a);
            if (e != nullptr && rays.accepts(*e)) found.push_back(e->object);
            return 0.0f;
        }

        const btCollisionObject& probe;
        RayCollector rays;  // shares the layer and trigger rules
        std::vector<GameObject*> found;
    };

    // --- identification -------------------------------------------------------------------

    static Side side_of(const btCollisionObject* o) {
        if (o->getUserIndex() == kBodyPart) {
            auto* b = static_cast<Body*>(o->getUserPointer());
            return {true, b, b->layers, false, b->dynamic(), b->tag_bits, b->hears};
        }
        if (o->getUserIndex() == kColliderPart) {
            auto* e = static_cast<Entry*>(o->getUserPointer());
            return {true, e->host, layer_mask(e->layer), e->trigger, false, e->tag_bit, e->hears};
        }
        return {};
    }

    // The collider behind a contact or hit on `o`; `child` is the compound child index.
    static Entry* entry_of(const btCollisionObject* o, int child) {
        if (o->getUserIndex() == kColliderPart) return static_cast<Entry*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyPart) return nullptr;
        auto* b = static_cast<Body*>(o->getUserPointer());
        if (child < 0 || static_cast<std::size_t>(child) >= b->child_owner.size()) return nullptr;
        return b->child_owner[static_cast<std::size_t>(child)];
    }

    // Visits only the layers in `a` (mostly one): the filter runs for every pair, every step.
    bool layers_overlap(std::uint32_t a, std::uint32_t b) const {
        for (; a != 0; a &= a - 1) {
            if (rows[static_cast<std::size_t>(std::countr_zero(a))] & b) return true;
        }
        return false;
    }

    bool may_touch(const btCollisionObject* a, const btCollisionObject* b) const {
        Side sa = side_of(a), sb = side_of(b);
        if (!sa.ours || !sb.ours) return true;
        if (sa.host != nullptr && sa.host == sb.host) return false;
        if (!layers_overlap(sa.layers, sb.layers)) return false;
        if (sa.trigger || sb.trigger) {
            // Triggers push nothing: a pair that no side's hooks hear is not worth making.
            if (sa.host == nullptr && sb.host == nullptr) return false;
            return (sa.hears & sb.tags) != 0 || (sb.hears & sa.tags) != 0;
        }
        return sa.dynamic || sb.dynamic;
    }

    void tag(btCollisionShape& shape, int layer) {
        shape.setUserPointer(&rows);
        shape.setUserIndex(layer);
    }

    // A shared compound is tagged by the world that placed it last.
    void tag_children(btCollisionShape& shape, int layer) {
        if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return;
        auto& compound = static_cast<btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) tag(*compound.getChildShape(i), layer);
    }

    // ...and untagged when that world lets go of it, so that no tag outlives its world.
    void release_shared(Entry& e) {
        if (!e.shared) return;
        auto untag = [this](btCollisionShape& shape) {
            if (shape.getUserPointer() == &rows) shape.setUserPointer(nullptr);
        };
        untag(*e.shared);
        if (e.shared->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto& compound = static_cast<btCompoundShape&>(*e.shared);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) untag(*compound.getChildShape(i));
        }
        e.shared.reset();
    }

    // --- structure ------------------------------------------------------------------------

    std::uint64_t tag_bit(const std::string& tag) {
        auto it = tag_bits.find(tag);
        if (it == tag_bits.end()) {
            int bit = std::min(static_cast<int>(tag_bits.size()), kLastTagBit);
            it = tag_bits.emplace(tag, bit).first;
        }
        return std::uint64_t{1} << it->second;
    }

    // What the entry's receivers hear: nothing without a contact hook, else its heard tags.
    std::uint64_t hears_of(const Entry& e) {
        GameObject* body_object = e.host ? e.host->object : nullptr;
        if (!e.object->hears_contacts() && (body_object == nullptr || !body_object->hears_contacts()))
            return 0;
        const std::vector<std::string>& heard = e.collider->heard_tags();
        if (heard.empty()) return kAllTags;
        std::uint64_t mask = 0;
        for (const std::string& tag : heard) mask |= tag_bit(tag);
        return mask;
    }

    // Refreshes the entry's tag and hearing; true when they changed.
    bool update_hearing(Entry& e) {
        std::uint64_t bit = tag_bit(e.object->tag());
        std::uint64_t hears = hears_of(e);
        if (bit == e.tag_bit && hears == e.hears) return false;
        e.tag_bit = bit;
        e.hears = hears;
        return true;
    }

    void update_body_hearing(Body& b) {
        b.tag_bits = 0;
        b.hears = 0;
        for (const Entry* e : b.members) {
            b.tag_bits |= e->tag_bit;
            b.hears |= e->hears;
        }
    }

    // The broadphase filter only runs when a pair is made: an object whose hearing changed
    // goes through it again.
    void refilter(btCollisionObject& o) {
        if (auto* body = btRigidBody::upcast(&o)) {
            world.removeRigidBody(body);
            world.addRigidBody(body, kAllGroups, kAllGroups);
        } else {
            world.removeCollisionObject(&o);
            world.addCollisionObject(&o, kAllGroups, kAllGroups);
        }
    }

    Body* host_of(GameObject* object) const {
        for (GameObject* o = object; o != nullptr; o = o->parent()) {
            if (auto it = body_of_object.find(o); it != body_of_object.end()) return it->second;
        }
        return nullptr;
    }

    // Wakes the bodies that touch `o`, which is about to leave or change, with any still
    // waiting to be woken.
    void wake_touching(const btCollisionObject* o) {
        wake_touching_later(o);
        wake_pending();
    }

    // wake_touching() for `o` once the pass that moves it is over: a crowd moving each step
    // then costs one look at the contacts, not one per mover. Waking only ever reaches
    // dynamic bodies, which the moving passes do not read, so the wait changes nothing.
    void wake_touching_later(const btCollisionObject* o) { to_wake.push_back(o); }

    // Wakes the bodies touching any object waiting in `to_wake`.
    void wake_pending() {
        if (to_wake.empty()) return;
        std::sort(to_wake.begin(), to_wake.end());
        auto pending = [this](const btCollisionObject* o) {
            return std::binary_search(to_wake.begin(), to_wake.end(), o);
        };
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (pending(a)) const_cast<btCollisionObject*>(b)->activate(false);
            if (pending(b)) const_cast<btCollisionObject*>(a)->activate(false);
        }
        to_wake.clear();
    }

    void remove_standalone(Entry& e) {
        if (e.bt) {
            if (!owner.scene_.unloading()) wake_touching(e.bt.get());  // nothing stays to wake
            world.removeCollisionObject(e.bt.get());
        }
        e.bt.reset();
        e.group.reset();
        release_shared(e);
        e.pieces.clear();
    }

    void place_entry(Entry& e, Entry::Place place) {
        e.place = place;
        standalone_valid = false;
    }

    // The standalone colliders in id order, as the moving passes visit them.
    const std::vector<Entry*>& standalone_entries() {
        if (standalone_valid) return standalone;
        standalone.clear();
        for (const auto& e : entries) {
            if (e->place == Entry::Place::Standalone) standalone.push_back(e.get());
        }
        standalone_valid = true;
        return standalone;
    }

    void detach(Entry& e) {
        if (e.place == Entry::Place::Standalone) remove_standalone(e);
        if (e.place == Entry::Place::Compound && e.host != nullptr) {
            e.host->dirty = true;
            std::replace(e.host->child_owner.begin(), e.host->child_owner.end(), &e,
                         static_cast<Entry*>(nullptr));
            std::erase(e.host->members, &e);
            dirty = true;
        }
        place_entry(e, Entry::Place::None);
    }

    void build_standalone(Entry& e) {
        glm::mat4 world_matrix = e.object->transform().world_matrix();
        Pose pose = decompose(world_matrix);
        e.pieces.clear();
        e.shared = e.collider->standalone_shape(pose.scale);
        if (!e.shared) e.collider->build_shapes(pose.scale, e.pieces);
        e.synced = world_matrix;
        e.synced_rotation = pose.rotation;
        e.synced_version = e.object->transform().version();
        e.built_scale = pose.scale;
        if (e.pieces.empty() && !e.shared) return;
        btCollisionShape* shape = nullptr;
        if (e.shared) {
            shape = e.shared.get();
            tag_children(*shape, e.layer);
            e.offset = btTransform::getIdentity();
        } else if (e.pieces.size() == 1) {
            shape = e.pieces.front().shape.get();
            e.offset = e.pieces.front().local;
        } else {
            e.group = std::make_unique<btCompoundShape>(true, static_cast<int>(e.pieces.size()));
            for (ShapePiece& piece : e.pieces) {
                tag(*piece.shape, e.layer);
                e.group->addChildShape(piece.local, piece.shape.get());
            }
            shape = e.group.get();
            e.offset = btTransform::getIdentity();
        }
        tag(*shape, e.layer);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(to_bt(pose.position, pose.rotation) * e.offset);
        int flags = e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (e.host != nullptr || e.moving) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            object->forceActivationState(ISLAND_SLEEPING);
        }
        object->setCollisionFlags(flags);
        object->setUserIndex(kColliderPart);
        object->setUserIndex2(static_cast<int>(e.id));
        object->setUserPointer(&e);
        world.addCollisionObject(object.get(), kAllGroups, kAllGroups);
        e.bt = std::move(object);
        place_entry(e, Entry::Place::Standalone);
    }

    // The collider's object relative to its body's pose (scale included).
    glm::mat4 relative_matrix(const Entry& e, const Body& b, const glm::mat4& body_inverse) const {
        if (e.object == b.object) {
            return glm::scale(glm::mat4(1.0f), scale_of(e.object->transform().world_matrix()));
        }
        return matrix_product(body_inverse, e.object->transform().world_matrix());
    }

    glm::mat4 body_inverse(const Body& b) const {
        return inverse_of(pose_matrix(b.synced_position, b.synced_rotation));
    }

    // Inertia from the shapes, the mass spread by bounding volume, about the body's origin.
    static btVector3 inertia_of(const Body& b, float mass) {
        int count = b.compound->getNumChildShapes();
        if (count == 0) return btVector3(1.0f, 1.0f, 1.0f) * (0.1f * mass);
        std::vector<float> volumes(static_cast<std::size_t>(count));
        float total = 0.0f;
        for (int i = 0; i < count; ++i) {
            btVector3 lo, hi;
            b.compound->getChildShape(i)->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 extent = hi - lo;
            volumes[static_cast<std::size_t>(i)] = extent.x() * extent.y() * extent.z();
            total += volumes[static_cast<std::size_t>(i)];
        }
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i) {
            float share = total > 0.0f ? volumes[static_cast<std::size_t>(i)] / total
                                       : 1.0f / static_cast<float>(count);
            float m = mass * share;
            btVector3 local;
            b.compound->getChildShape(i)->calculateLocalInertia(m, local);
            const btTransform& t = b.compound->getChildTransform(i);
            const btMatrix3x3& r = t.getBasis();
            const btVector3& d = t.getOrigin();
            for (int axis = 0; axis < 3; ++axis) {
                btScalar rotated = 0.0f;
                for (int k = 0; k < 3; ++k) rotated += r[axis][k] * r[axis][k] * local[k];
                inertia[axis] += rotated + m * (d.length2() - d[axis] * d[axis]);
            }
        }
        return inertia;
    }

    void apply_settings(Body& b) {
        const RigidBody& c = *b.component;
        btRigidBody& body = *b.body;
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        btVector3 linear(1.0f, 1.0f, 1.0f), angular(1.0f, 1.0f, 1.0f);
        for (int axis = 0; axis < 3; ++axis) {
            if (c.constraints_ & (kFreezePositionX << axis)) linear[axis] = 0.0f;
            if (c.constraints_ & (kFreezeRotationX << axis)) angular[axis] = 0.0f;
        }
        body.setLinearFactor(linear);
        body.setAngularFactor(angular);
        if (c.kinematic_) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags);
            body.setMassProps(c.mass_, inertia_of(b, c.mass_));
            if (body.getActivationState() == DISABLE_DEACTIVATION) {
                body.forceActivationState(ACTIVE_TAG);
            }
        }
        body.updateInertiaTensor();
        if (c.use_gravity_ && !c.kinematic_) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(to_bt(owner.gravity_));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
        apply_damping(b, last_step);
        b.kinematic_applied = c.kinematic_;
    }

    static void apply_damping(Body& b, float dt) {
        const RigidBody& c = *b.component;
        if (c.drag_ != b.damped_drag || c.angular_drag_ != b.damped_angular_drag ||
            dt != b.damped_step) {
            b.damped_drag = c.drag_;
            b.damped_angular_drag = c.angular_drag_;
            b.damped_step = dt;
            b.linear_damping = bullet_damping(c.drag_, dt);
            b.angular_damping = bullet_damping(c.angular_drag_, dt);
        }
        b.body->setDamping(b.linear_damping, b.angular_damping);
    }

    void rebuild_body(Body& b, const std::vector<Entry*>& members) {
        pull_body(b);  // the children are placed relative to where the body is now
        wake_pending();
        if (b.in_bullet) {
            world.removeRigidBody(b.body.get());
            b.in_bullet = false;
        }
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(members.size()));
        std::vector<ShapePiece> pieces;
        std::vector<Entry*> owners;
        std::uint32_t layers = 0;
        glm::mat4 inverse = body_inverse(b);
        for (Entry* e : members) {
            glm::mat4 rel = relative_matrix(*e, b, inverse);
            Pose pose = decompose(rel);
            std::size_t first = pieces.size();
            e->collider->build_shapes(pose.scale, pieces);
            btTransform at = to_bt(pose.position, pose.rotation);
            for (std::size_t i = first; i < pieces.size(); ++i) {
                tag(*pieces[i].shape, e->layer);
                compound->addChildShape(at * pieces[i].local, pieces[i].shape.get());
                owners.push_back(e);
            }
            e->synced = rel;
            e->built_scale = pose.scale;
            e->first_child = first;
            e->child_count = pieces.size() - first;
            if (e->child_count > 0) layers |= layer_mask(e->layer);
        }
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        b.pieces = std::move(pieces);
        b.child_owner = std::move(owners);
        b.members = members;
        b.layers = layers;
        update_body_hearing(b);
        b.compound_version = kNeverSynced;
        apply_settings(b);
        world.addRigidBody(b.body.get(), kAllGroups, kAllGroups);
        b.in_bullet = true;
        b.body->activate(true);
        b.dirty = false;
    }

    // Brings the Bullet side in line with the registered colliders and bodies.
    void ensure() {
        if (!dirty) return;
        dirty = false;
        for (const auto& entry : entries) {
            Entry& e = *entry;
            Body* host = host_of(e.object);
            int layer = e.object->layer() & 31;
            if (!e.dirty && host == e.host && layer == e.layer) continue;
            detach(e);
            e.host = host;
            e.layer = layer;
            e.trigger = e.collider->is_trigger();
            e.dirty = false;
            update_hearing(e);
            bool concave = e.collider->is_concave();
            if (host != nullptr && !e.trigger && !concave) {
                place_entry(e, Entry::Place::Compound);
                host->dirty = true;
            } else if (host != nullptr && concave && host->dynamic()) {
                place_entry(e, Entry::Place::Ignored);
                if (!e.warned) {
                    Log::write("Physics: the mesh collider on '" + e.object->path() +
                               "' rides a dynamic body and is ignored");
                    e.warned = true;
                }
            } else {
                build_standalone(e);
            }
        }
        std::unordered_map<Body*, std::vector<Entry*>> members;
        for (const auto& e : entries) {
            if (e->place == Entry::Place::Compound && e->host->dirty) {
                members[e->host].push_back(e.get());
            }
        }
        for (const auto& b : bodies) {
            if (b->dirty) rebuild_body(*b, members[b.get()]);
        }
    }

    // Takes a body out; its colliders fall back to static until the next ensure(). `component`
    // is null when it died unannounced.
    void drop_body(Body& b, RigidBody* component) {
        if (component != nullptr) {
            bool kinematic = component->kinematic_;
            component->velocity_ =
                kinematic ? glm::vec3(0.0f) : to_glm(b.body->getLinearVelocity());
            component->angular_velocity_ =
                kinematic ? glm::vec3(0.0f) : to_glm(b.body->getAngularVelocity());
            component->has_move_position_ = component->has_move_rotation_ = false;
            component->body_ = nullptr;
            component->physics_id_ = 0;
        }
        if (b.in_bullet) {
            wake_touching(b.body.get());
            world.removeRigidBody(b.body.get());
            b.in_bullet = false;
        }
        for (const auto& e : entries) {
            if (e->host != &b) continue;
            if (e->place == Entry::Place::Standalone) remove_standalone(*e);
            place_entry(*e, Entry::Place::None);
            e->host = nullptr;
            e->dirty = true;
        }
        body_of_object.erase(b.object);
        repoll = true;
        dirty = true;
        by_depth_valid = false;
        bodies.erase(b.id);
    }

    void drop_entry(std::uint64_t id) {
        Entry* e = entries.find(id);
        if (e == nullptr) return;
        detach(*e);
        tracker.forget_collider(id);
        entries.erase(id);
        standalone_valid = false;
        repoll = true;
    }

    // Components leave through on_disable; this only guards against one that died unannounced.
    void prune() {
        std::vector<std::uint64_t> dead;
        for (const auto& b : bodies) {
            if (!b->ref.alive()) dead.push_back(b->id);
        }
        for (std::uint64_t id : dead) drop_body(*bodies.find(id), nullptr);
        dead.clear();
        for (const auto& e : entries) {
            if (!e->ref.alive()) dead.push_back(e->id);
        }
        for (std::uint64_t id : dead) drop_entry(id);
    }

    // Notices what the game changed without telling us: reparenting, layers, tags, hooks.
    // The scene counts such changes; after none there is nothing to notice.
    void poll() {
        const std::uint64_t structure = owner.scene_.structure_version();
        if (structure == polled_structure && !repoll) return;
        polled_structure = structure;
        repoll = false;
        prune();
        for (const auto& e : entries) {
            if (host_of(e->object) != e->host || (e->object->layer() & 31) != e->layer) {
                e->dirty = true;
                dirty = true;
                continue;
            }
            if (e->place == Entry::Place::None || !update_hearing(*e)) continue;
            if (e->place == Entry::Place::Standalone && e->bt) refilter(*e->bt);
            if (e->place == Entry::Place::Compound && e->host->in_bullet) {
                update_body_hearing(*e->host);
                refilter(*e->host->body);
            }
        }
    }

    // --- transforms -----------------------------------------------------------------------

    // Takes in what the game did to the body's transform since the last step.
    void pull_body(Body& b) {
        RigidBody& c = *b.component;
        Transform& t = b.object->transform();
        if (c.has_move_position_) t.set_position(c.move_position_);
        if (c.has_move_rotation_) t.set_rotation(c.move_rotation_);
        c.has_move_position_ = c.has_move_rotation_ = false;
        if (t.version() == b.synced_version) return;
        b.synced_version = t.version();
        glm::vec3 position = t.position();
        glm::quat rotation = t.rotation();
        if (position == b.synced_position && rotation == b.synced_rotation) return;
        if (b.in_bullet) wake_touching_later(b.body.get());  // what rests on it may lose its support
        btTransform pose = to_bt(position, rotation);
        b.body->setWorldTransform(pose);
        // A kinematic body keeps its previous pose there, from which Bullet derives its sweep
        // velocity; a teleported dynamic body starts afresh.
        if (b.dynamic()) {
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
        }
        b.synced_position = position;
        b.synced_rotation = rotation;
        if (b.in_bullet) refresh_aabb(*b.body);
    }

    // Bullet refreshes the boxes of awake objects again as its step begins; for what cannot
    // move in the step that would give the same box twice, so its pass leaves those out.
    void refresh_aabb(btCollisionObject& o) {
        world.updateSingleAabb(&o);
        if (stepping && o.isStaticOrKinematicObject()) world.refreshed(o);
    }

    void pull_bodies() {
        for (const auto& b : bodies) pull_body(*b);
        wake_pending();
    }

    // Whether the body or a collider riding it moved since its children were last placed.
    static bool members_moved(const Body& b) {
        if (b.object->transform().version() != b.compound_version) return true;
        return std::any_of(b.members.begin(), b.members.end(), [](const Entry* e) {
            return e->object->transform().version() != e->synced_version;
        });
    }

    void pull_compound_children() {
        bool rebuild = false;
        for (const auto& b : bodies) {
            if (b->members.empty() || !members_moved(*b)) continue;
            b->compound_version = b->object->transform().version();
            // Colliders on the body's own object need only its scale, not its inverse.
            glm::mat4 inverse(1.0f);
            if (std::any_of(b->members.begin(), b->members.end(),
                            [&](const Entry* e) { return e->object != b->object; })) {
                inverse = body_inverse(*b);
            }
            bool moved = false;
            for (Entry* e : b->members) {
                e->synced_version = e->object->transform().version();
                glm::mat4 rel = relative_matrix(*e, *b, inverse);
                if (rel == e->synced) continue;
                Pose pose = e->object == b->object ? decompose_scaling(rel) : decompose(rel);
                if (!same_scale(pose.scale, e->built_scale)) {
                    b->dirty = true;
                    rebuild = true;
                    continue;
                }
                e->synced = rel;
                btTransform at = to_bt(pose.position, pose.rotation);
                for (std::size_t k = e->first_child; k < e->first_child + e->child_count; ++k) {
                    b->compound->updateChildTransform(static_cast<int>(k), at * b->pieces[k].local,
                                                      false);
                }
                moved = true;
            }
            if (moved) {
                b->compound->recalculateLocalAabb();
                if (b->in_bullet) refresh_aabb(*b->body);
            }
        }
        if (rebuild) {
            dirty = true;
            ensure();
        }
    }

    // Places standalone colliders where their objects are; `riders_only` limits it to those
    // that move with a body.
    void pull_standalone(bool riders_only) {
        // A collider rebuilt on the way stays in the list it was met in.
        for (Entry* entry : standalone_entries()) {
            Entry& e = *entry;
            if (e.place != Entry::Place::Standalone || (riders_only && e.host == nullptr)) continue;
            const std::uint64_t version = e.object->transform().version();
            if (version == e.synced_version) continue;
            glm::mat4 world_matrix = e.object->transform().world_matrix();
            e.synced_version = version;
            if (world_matrix == e.synced) continue;
            // A move without a turn or a new scale keeps the last rotation (and a scale that
            // still fits its shape); decompose() reads them off the first three columns alone.
            const bool shifted = e.bt && world_matrix[0] == e.synced[0] &&
                                 world_matrix[1] == e.synced[1] && world_matrix[2] == e.synced[2];
            Pose pose;
            if (shifted) {
                pose.position = glm::vec3(world_matrix[3]);
                pose.rotation = e.synced_rotation;
                pose.scale = e.built_scale;
            } else {
                pose = decompose(world_matrix);
            }
            if (e.bt) wake_touching_later(e.bt.get());  // what rests on it may lose its support
            if (e.host == nullptr && !e.moving) {
                e.moving = true;  // Bullet wakes what a kinematic object touches
                if (e.bt) {
                    e.bt->setCollisionFlags(
                        (e.bt->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
                    e.bt->forceActivationState(DISABLE_DEACTIVATION);
                }
            }
            if (!same_scale(pose.scale, e.built_scale) || !e.bt) {
                wake_pending();  // while its contacts are still there
                detach(e);
                build_standalone(e);
                continue;
            }
            e.bt->setWorldTransform(to_bt(pose.position, pose.rotation) * e.offset);
            refresh_aabb(*e.bt);
            e.synced = world_matrix;
            e.synced_rotation = pose.rotation;
        }
        wake_pending();
    }

    // Every body, those nested deeper after those above them and equal depths in id order;
    // made again only when bodies come or go or the scene's hierarchy changed.
    const std::vector<std::pair<int, Body*>>& bodies_by_depth() {
        const std::uint64_t structure = owner.scene_.structure_version();
        if (by_depth_valid && structure == by_depth_structure) return by_depth;
        by_depth.clear();
        for (const auto& b : bodies) {
            int depth = 0;
            for (GameObject* o = b->object->parent(); o != nullptr; o = o->parent()) ++depth;
            by_depth.emplace_back(depth, b.get());
        }
        std::sort(by_depth.begin(), by_depth.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second->id < b.second->id;
        });
        by_depth_structure = structure;
        by_depth_valid = true;
        return by_depth;
    }

    void push_bodies() {
        // World poses go down the hierarchy: a body nested under another is written after it.
        for (const auto& [depth, b] : bodies_by_depth()) {
            if (!b->dynamic() || !b->in_bullet) continue;
            Transform& t = b->object->transform();
            // Bullet moves only awake bodies: a sleeping one still stands where it was written
            // last, unless a parent written above carried it off.
            if (!b->body->isActive() && t.version() == b->synced_version) continue;
            const btTransform& pose = b->body->getWorldTransform();
            t.set_position(to_glm(pose.getOrigin()));
            t.set_rotation(glm::normalize(to_glm(pose.getRotation())));
            // What the transform now answers, so that only the game's own moves teleport.
            b->synced_position = t.position();
            b->synced_rotation = t.rotation();
            b->synced_version = t.version();
            if (b->body->isActive()) world.updateSingleAabb(b->body.get());
        }
    }

    void sync() {
        poll();
        ensure();
        pull_bodies();
        pull_compound_children();
        pull_standalone(false);
    }

    // --- contacts -------------------------------------------------------------------------

    glm::vec3 velocity_of(const Entry& e) const {
        if (e.host == nullptr) return glm::vec3(0.0f);
        return to_glm(e.host->dynamic() ? e.host->velocity_before
                                        : e.host->body->getLinearVelocity());
    }

    static bool reports(const Entry& a, const Entry& b, bool trigger) {
        if (trigger) return a.host != nullptr || b.host != nullptr;
        auto dynamic = [](const Entry& e) {
            return e.place == Entry::Place::Compound && e.host != nullptr && e.host->dynamic();
        };
        return dynamic(a) || dynamic(b);
    }

    struct Touch {
        Entry* a = nullptr;  // the lower id
        Entry* b = nullptr;
        float distance = 0.0f;
        std::size_t sequence = 0;
        glm::vec3 point{0.0f};
        glm::vec3 normal_into_a{0.0f};
    };

    // Whether any collider of one side hears a tag of the other: a body's tags and hearing are
    // those of all its colliders together, so a pair of bodies that fails this has no point
    // worth a look (props piled on props, which nothing listens to).
    static bool heard(const btCollisionObject* a, const btCollisionObject* b) {
        const Side sa = side_of(a), sb = side_of(b);
        return sa.ours && sb.ours && ((sa.hears & sb.tags) != 0 || (sb.hears & sa.tags) != 0);
    }

    // The deepest point of each pair of colliders, the first of equals.
    void collect_contacts() {
        touches.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0 || !heard(m->getBody0(), m->getBody1())) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                Entry* a = entry_of(m->getBody0(), p.m_index0);
                Entry* b = entry_of(m->getBody1(), p.m_index1);
                if (a == nullptr || b == nullptr || a == b) continue;
                bool trigger = a->trigger || b->trigger;
                float distance = p.getDistance();
                if (trigger ? distance >= 0.0f : distance > kTouchSlop) continue;
                if (!reports(*a, *b, trigger)) continue;
                if ((a->hears & b->tag_bit) == 0 && (b->hears & a->tag_bit) == 0) continue;
                glm::vec3 normal = to_glm(p.m_normalWorldOnB);  // from b towards a
                if (a->id > b->id) {
                    std::swap(a, b);
                    normal = -normal;
                }
                touches.push_back(
                    {a, b, distance, touches.size(),
                     0.5f * (to_glm(p.getPositionWorldOnA()) + to_glm(p.getPositionWorldOnB())),
                     normal});
            }
        }
        std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
            return std::tie(x.a->id, x.b->id, x.distance, x.sequence) <
                   std::tie(y.a->id, y.b->id, y.distance, y.sequence);
        });
        for (std::size_t i = 0; i < touches.size(); ++i) {
            const Touch& t = touches[i];
            if (i > 0 && touches[i - 1].a == t.a && touches[i - 1].b == t.b) continue;
            auto kind = t.a->trigger || t.b->trigger ? ContactTracker::Kind::Trigger
                                                     : ContactTracker::Kind::Collision;
            report(kind, *t.a, *t.b, t.point, t.normal_into_a);
            report(kind, *t.b, *t.a, t.point, -t.normal_into_a);
        }
    }

    void report(ContactTracker::Kind kind, const Entry& self, const Entry& other,
                const glm::vec3& point, const glm::vec3& normal) {
        ContactTracker::Contact contact{point, normal, velocity_of(other) - velocity_of(self)};
        if (self.object != other.object) {
            tracker.touch(kind, *self.object, *other.object, self.id, other.id, contact);
        }
        GameObject* body_object = self.host ? self.host->object : nullptr;
        if (body_object != nullptr && body_object != self.object && body_object != other.object) {
            tracker.touch(kind, *body_object, *other.object, self.id, other.id, contact);
        }
    }

    void step(float dt) {
        last_step = dt;
        stepping = true;
        sync();
        stepping = false;
        for (const auto& b : bodies) {
            apply_damping(*b, dt);
            b->velocity_before = b->body->getLinearVelocity();
        }
        world.stepSimulation(dt, 0, dt);
        push_bodies();
        pull_standalone(true);
        collect_contacts();
        PhysicsDispatch::deliver(tracker.finish_step(), delivery_targets);
    }

    // Layer rules changed: every object meets the broadphase filter again.
    void refilter() {
        for (const auto& b : bodies) {
            if (!b->in_bullet) continue;
            world.removeRigidBody(b->body.get());
            world.addRigidBody(b->body.get(), kAllGroups, kAllGroups);
        }
        for (const auto& e : entries) {
            if (!e->bt) continue;
            world.removeCollisionObject(e->bt.get());
            world.addCollisionObject(e->bt.get(), kAllGroups, kAllGroups);
        }
    }

    PhysicsWorld& owner;
    LayerRows& rows;
    // Bullet's pieces, in the order they must be built (and the reverse of their teardown).
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    KnownPairsFirst pairs;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    OrderedWorld world;

    IdTable<Entry> entries;
    IdTable<Body> bodies;
    std::unordered_map<const GameObject*, Body*> body_of_object;
    std::map<std::string, int, std::less<>> tag_bits;
    ContactTracker tracker;
    std::vector<Touch> touches;  // reused each step
    std::vector<Ref<Component>> delivery_targets;
    std::vector<const btCollisionObject*> to_wake;  // see wake_touching_later()
    std::vector<Entry*> standalone;                 // see standalone_entries()
    bool standalone_valid = false;
    std::vector<std::pair<int, Body*>> by_depth;  // see bodies_by_depth()
    std::uint64_t by_depth_structure = kNeverSynced;
    bool by_depth_valid = false;
    std::uint64_t next_id = 1;
    bool dirty = false;
    // The scene's structure version at the last poll; `repoll` asks for one regardless.
    std::uint64_t polled_structure = kNeverSynced;
    bool repoll = true;
    bool stepping = false;  // syncing for the step about to run
    float last_step = Time::kFixedDeltaTime;
};

// --- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
    if (PhysicsWorld* world = find(scene)) return *world;
    auto world = std::make_unique<PhysicsWorld>(scene);
    PhysicsWorld& ref = *world;
    scene.set_physics(std::move(world));
    return ref;
}

PhysicsWorld* PhysicsWorld::find(const Scene& scene) {
    return dynamic_cast<PhysicsWorld*>(scene.physics());
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    layer_rows_.fill(kAllLayers);
    impl_ = std::make_unique<Impl>(*this, layer_rows_);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float seconds) {
    if (seconds <= 0.0f) return;
    impl_->step(seconds);
}

void PhysicsWorld::set_gravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(to_bt(gravity));
    for (const auto& b : impl_->bodies) {
        impl_->apply_settings(*b);
        b->body->activate(true);
    }
}

void PhysicsWorld::set_layer_collision(int a, int b, bool collide) {
    if (layers_collide(a, b) == collide) return;
    auto set = [&](int row, int column) {
        std::uint32_t bit = layer_mask(column);
        auto& r = layer_rows_[static_cast<std::size_t>(row & 31)];
        r = collide ? (r | bit) : (r & ~bit);
    };
    set(a, b);
    set(b, a);
    impl_->refilter();
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    return (layer_rows_[static_cast<std::size_t>(a & 31)] & layer_mask(b)) != 0;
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
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.entry->id != b.entry->id ? a.entry->id < b.entry->id : a.fraction < b.fraction;
    });
    ordered.erase(std::unique(ordered.begin(), ordered.end(),
                              [](const auto& a, const auto& b) { return a.entry == b.entry; }),
                  ordered.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> hits;
    for (const auto& f : ordered) hits.push_back(Impl::hit_of(f, origin, unit, reach));
    return hits;
}

std::vector<GameObject*> PhysicsWorld::sphere_overlap(const glm::vec3& center, float radius,
                                                      std::uint32_t mask, bool hit_triggers) {
    if (!(radius > 0.0f)) return {};
    impl_->ensure();
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    Impl::OverlapCollector collector(probe, mask, hit_triggers);
    impl_->world.contactTest(&probe, collector);
    std::vector<GameObject*> objects = std::move(collector.found);
    std::sort(objects.begin(), objects.end(),
              [](const GameObject* a, const GameObject* b) { return a->order() < b->order(); });
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    return objects;
}

void PhysicsWorld::sync_transforms() { impl_->sync(); }

namespace {

void describe(const btCollisionShape& shape, const btTransform& at,
              std::vector<PhysicsSnapshot::Shape>& out) {
    using Type = PhysicsSnapshot::Shape::Type;
    PhysicsSnapshot::Shape s;
    s.position = to_glm(at.getOrigin());
    s.rotation = to_glm(at.getRotation());
    s.margin = shape.getMargin();
    switch (shape.getShapeType()) {
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                describe(*compound.getChildShape(i), at * compound.getChildTransform(i), out);
            }
            return;
        }
        case BOX_SHAPE_PROXYTYPE:
            s.type = Type::Box;
            s.size = to_glm(static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin());
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            s.type = Type::Sphere;
            s.size.x = static_cast<const btSphereShape&>(shape).getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            s.type = Type::Capsule;
            s.size = {capsule.getRadius(), capsule.getHalfHeight(), 0.0f};
            break;
        }
        case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            const auto& scaled = static_cast<const btScaledBvhTriangleMeshShape&>(shape);
            s.type = Type::Mesh;
            const btVector3 scale = scaled.getLocalScaling();
            struct Corners : btTriangleCallback {
                std::vector<glm::vec3>* out;
                btVector3 scale;
                void processTriangle(btVector3* t, int, int) override {
                    for (int k = 0; k < 3; ++k) out->push_back(to_glm(t[k] * scale));
                }
            } corners;
            corners.out = &s.triangles;
            corners.scale = scale;
            const btVector3 huge(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
            scaled.getChildShape()->processAllTriangles(&corners, -huge, huge);
            break;
        }
        default:
            return;  // nothing else is made by the colliders
    }
    out.push_back(std::move(s));
}

}  // namespace

PhysicsSnapshot PhysicsWorld::snapshot() {
    impl_->sync();
    PhysicsSnapshot snap;
    snap.gravity = gravity_;
    const btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject& o = *objects[i];
        PhysicsSnapshot::Object out;
        out.position = to_glm(o.getWorldTransform().getOrigin());
        out.rotation = to_glm(o.getWorldTransform().getRotation());
        out.trigger = (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        out.kind = o.isStaticObject()      ? PhysicsSnapshot::Object::Kind::Static
                   : o.isKinematicObject() ? PhysicsSnapshot::Object::Kind::Kinematic
                                           : PhysicsSnapshot::Object::Kind::Dynamic;
        out.friction = o.getFriction();
        out.restitution = o.getRestitution();
        out.sleeping = o.getActivationState() == ISLAND_SLEEPING;
        out.compound = o.getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
        if (const btRigidBody* body = btRigidBody::upcast(&o)) {
            out.mass = body->getInvMass() > 0.0f ? 1.0f / body->getInvMass() : 0.0f;
            const btVector3 inv = body->getInvInertiaDiagLocal();
            for (int axis = 0; axis < 3; ++axis) {
                out.inertia[axis] = inv[axis] > 0.0f ? 1.0f / inv[axis] : 0.0f;
            }
            out.linear_factor = to_glm(body->getLinearFactor());
            out.angular_factor = to_glm(body->getAngularFactor());
            out.linear_damping = body->getLinearDamping();
            out.angular_damping = body->getAngularDamping();
            out.gravity = to_glm(body->getGravity());
            out.velocity = to_glm(body->getLinearVelocity());
        }
        describe(*o.getCollisionShape(), btTransform::getIdentity(), out.shapes);
        snap.objects.push_back(std::move(out));
    }
    return snap;
}

std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

std::size_t PhysicsWorld::collider_count() const { return impl_->entries.size(); }

void PhysicsWorld::add_collider(Collider& collider) {
    if (collider.physics_id_ != 0) return;
    auto e = std::make_unique<Impl::Entry>();
    e->id = impl_->next_id++;
    e->ref = Ref(collider);
    e->collider = &collider;
    e->object = &collider.game_object();
    collider.physics_id_ = e->id;
    impl_->entries.add(std::move(e));
    impl_->dirty = true;
    impl_->repoll = true;
}

void PhysicsWorld::remove_collider(Collider& collider) {
    std::uint64_t id = collider.physics_id_;
    collider.physics_id_ = 0;
    impl_->drop_entry(id);
}

void PhysicsWorld::collider_changed(Collider& collider) {
    Impl::Entry* e = impl_->entries.find(collider.physics_id_);
    if (e == nullptr) return;
    e->dirty = true;
    impl_->dirty = true;
}

void PhysicsWorld::hearing_changed() { impl_->repoll = true; }

void PhysicsWorld::add_body(RigidBody& body) {
    if (body.physics_id_ != 0) return;
    GameObject& object = body.game_object();
    if (impl_->body_of_object.contains(&object)) {
        Log::write("Physics: '" + object.path() + "' has a second RigidBody; it is ignored");
        return;
    }
    auto b = std::make_unique<Impl::Body>();
    b->id = impl_->next_id++;
    b->ref = Ref(body);
    b->component = &body;
    b->object = &object;
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, b->compound.get());
    info.m_linearSleepingThreshold = kSleepLinearSpeed;
    info.m_angularSleepingThreshold = kSleepAngularSpeed;
    b->body = std::make_unique<btRigidBody>(info);
    b->synced_position = object.transform().position();
    b->synced_rotation = object.transform().rotation();
    btTransform pose = to_bt(b->synced_position, b->synced_rotation);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->body->setUserIndex(kBodyPart);
    b->body->setUserIndex2(static_cast<int>(b->id));
    b->body->setUserPointer(b.get());
    impl_->apply_settings(*b);
    if (!body.kinematic_) {
        b->body->setLinearVelocity(to_bt(body.velocity_));
        b->body->setAngularVelocity(to_bt(body.angular_velocity_));
    }
    impl_->world.addRigidBody(b->body.get(), kAllGroups, kAllGroups);
    b->in_bullet = true;
    body.body_ = b->body.get();
    body.physics_id_ = b->id;
    impl_->body_of_object.emplace(&object, b.get());
    impl_->bodies.add(std::move(b));
    impl_->by_depth_valid = false;
    impl_->dirty = true;
    impl_->repoll = true;
}

void PhysicsWorld::remove_body(RigidBody& body) {
    if (Impl::Body* b = impl_->bodies.find(body.physics_id_)) impl_->drop_body(*b, &body);
}

void PhysicsWorld::body_changed(RigidBody& body) {
    Impl::Body* found = impl_->bodies.find(body.physics_id_);
    if (found == nullptr) return;
    Impl::Body& b = *found;
    if (b.kinematic_applied != body.kinematic_) {
        // Bullet sorts bodies into static and moving when they are added: add it again.
        if (b.in_bullet) impl_->world.removeRigidBody(b.body.get());
        b.body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b.body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        impl_->apply_settings(b);
        impl_->world.addRigidBody(b.body.get(), kAllGroups, kAllGroups);
        b.in_bullet = true;
        // Meshes may ride a kinematic body but not a dynamic one.
        for (const auto& e : impl_->entries) {
            if (e->host == &b) e->dirty = true;
        }
        impl_->dirty = true;
    } else {
        impl_->apply_settings(b);
    }
    b.body->activate(true);
}

}  // namespace engine
