#pragma once
// The inside of the physics world, for its sources only: the registered colliders and bodies,
// Bullet's pieces, and the per-pair tests the broadphase and the queries run. Its members are
// defined by part in PhysicsWorld*.cpp.

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BulletHeaders.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ContactTracker.hpp"
#include "engine/physics/IdTable.hpp"
#include "engine/physics/KnownPairsFirst.hpp"
#include "engine/physics/OrderedWorld.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/ShapePiece.hpp"

namespace engine {

using LayerRows = std::array<std::uint32_t, PhysicsWorld::kLayerCount>;

// What a Bullet object's user index says its user pointer is.
constexpr int kColliderPart = 1;
constexpr int kBodyPart = 2;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;
constexpr std::uint64_t kNeverSynced = ~std::uint64_t{0};
constexpr std::uint64_t kAllTags = ~std::uint64_t{0};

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

    Impl(PhysicsWorld& owner, LayerRows& rows);
    ~Impl();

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

        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                                 bool normal_in_world) override;

        std::uint32_t mask;
        bool triggers;
        bool all;
        bool first_of_all = false;  // with `all`: keep only what raycast_all would list first
        const Body* skipped = nullptr;  // hits on colliders moving with it are not reported
        std::vector<Found> found;
    };

    static RaycastHit hit_of(const RayCollector::Found& f, const glm::vec3& origin,
                             const glm::vec3& unit, float reach);

    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        OverlapCollector(const btCollisionObject& probe, std::uint32_t mask, bool triggers)
            : probe(probe), rays(mask, triggers, false) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int,
                                 int index_a, const btCollisionObjectWrapper* b, int,
                                 int index_b) override;

        const btCollisionObject& probe;
        RayCollector rays;  // shares the layer and trigger rules
        std::vector<GameObject*> found;
    };

    // --- identification -------------------------------------------------------------------
    // Run for every pair and every hit, so kept here where their callers can inline them.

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

    // --- building Bullet's side -------------------------------------------------------------

    void tag(btCollisionShape& shape, int layer);
    void tag_children(btCollisionShape& shape, int layer);
    void release_shared(Entry& e);
    void wake_touching(const btCollisionObject* o);
    // wake_touching() for `o` once the pass that moves it is over: a crowd moving each step
    // then costs one look at the contacts, not one per mover. Waking only ever reaches
    // dynamic bodies, which the moving passes do not read, so the wait changes nothing.
    void wake_touching_later(const btCollisionObject* o) { to_wake.push_back(o); }
    void wake_pending();
    void remove_standalone(Entry& e);
    void build_standalone(Entry& e);
    static btVector3 inertia_of(const Body& b, float mass);
    void apply_settings(Body& b);
    void rebuild_body(Body& b, const std::vector<Entry*>& members);

    // --- structure ------------------------------------------------------------------------

    std::uint64_t tag_bit(const std::string& tag);
    std::uint64_t hears_of(const Entry& e);
    bool update_hearing(Entry& e);
    void update_body_hearing(Body& b);
    void refilter(btCollisionObject& o);
    void refilter();
    Body* host_of(GameObject* object) const;
    void place_entry(Entry& e, Entry::Place place);
    const std::vector<Entry*>& standalone_entries();
    void detach(Entry& e);
    void ensure();
    void drop_body(Body& b, RigidBody* component);
    void drop_entry(std::uint64_t id);
    void prune();
    void poll();

    // --- transforms -----------------------------------------------------------------------

    glm::mat4 relative_matrix(const Entry& e, const Body& b, const glm::mat4& body_inverse) const;
    glm::mat4 body_inverse(const Body& b) const;
    void pull_body(Body& b);
    void refresh_aabb(btCollisionObject& o);
    void pull_bodies();
    static bool members_moved(const Body& b);
    void pull_compound_children();
    void pull_standalone(bool riders_only);
    const std::vector<std::pair<int, Body*>>& bodies_by_depth();
    void push_bodies();
    void sync();

    // --- contacts and the step ------------------------------------------------------------

    struct Touch {
        Entry* a = nullptr;  // the lower id
        Entry* b = nullptr;
        float distance = 0.0f;
        std::size_t sequence = 0;
        glm::vec3 point{0.0f};
        glm::vec3 normal_into_a{0.0f};
    };

    glm::vec3 velocity_of(const Entry& e) const;
    static bool reports(const Entry& a, const Entry& b, bool trigger);
    static bool heard(const btCollisionObject* a, const btCollisionObject* b);
    void collect_contacts();
    void report(ContactTracker::Kind kind, const Entry& self, const Entry& other,
                const glm::vec3& point, const glm::vec3& normal);
    static void apply_damping(Body& b, float dt);
    void step(float dt);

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

}  // namespace engine
