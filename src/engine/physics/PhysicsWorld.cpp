// The physics world's face and lifetime: making it for a scene, setting Bullet's pieces up and
// tearing them down, gravity and the layer matrix. The rest of it is defined by part in the
// other PhysicsWorld*.cpp files.

#include "engine/physics/PhysicsWorld.hpp"

#include <memory>
#include <utility>

#include "engine/core/Scene.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

namespace {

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

// Child shapes of compounds carry their collider's layer, so that the layer matrix applies
// to each collider of a body and not only to the body as a whole.
bool child_shapes_collide(const btCollisionShape* a, const btCollisionShape* b) {
    const void* rows = a->getUserPointer();
    if (rows == nullptr || rows != b->getUserPointer()) return true;
    const auto& r = *static_cast<const LayerRows*>(rows);
    return ((r[a->getUserIndex() & 31] >> (b->getUserIndex() & 31)) & 1u) != 0;
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner, LayerRows& rows)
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

PhysicsWorld::Impl::~Impl() {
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

std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

std::size_t PhysicsWorld::collider_count() const { return impl_->entries.size(); }

}  // namespace engine
