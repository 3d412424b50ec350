// The physics world's building of Bullet's side: the collision objects of standalone
// colliders, the compounds and settings of bodies, the layer tags on their shapes, and waking
// what rests on something that leaves or moves.

#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"
#include "engine/physics/PoseMath.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

// The pointer says whose layer matrix applies and the index which layer: child_shapes_collide
// consults the matrix only when both shapes carry the same rows, and otherwise lets them collide.
void PhysicsWorld::Impl::tag(btCollisionShape& shape, int layer) {
    shape.setUserPointer(&rows);
    shape.setUserIndex(layer);
}

// A shared compound is tagged by the world that placed it last.
void PhysicsWorld::Impl::tag_children(btCollisionShape& shape, int layer) {
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return;
    auto& compound = static_cast<btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) tag(*compound.getChildShape(i), layer);
}

// ...and untagged when that world lets go of it, so that no tag outlives its world.
void PhysicsWorld::Impl::release_shared(Entry& e) {
    if (!e.shared) return;
    auto untag = [this](btCollisionShape& shape) {
        // Only this world's own tag is cleared; one that another world has put on since stays.
        if (shape.getUserPointer() == &rows) shape.setUserPointer(nullptr);
    };
    untag(*e.shared);
    if (e.shared->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto& compound = static_cast<btCompoundShape&>(*e.shared);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) untag(*compound.getChildShape(i));
    }
    e.shared.reset();
}

// Wakes the bodies that touch `o`, which is about to leave or change, with any still
// waiting to be woken.
void PhysicsWorld::Impl::wake_touching(const btCollisionObject* o) {
    wake_touching_later(o);
    wake_pending();
}

// Wakes the bodies touching any object waiting in `to_wake`.
void PhysicsWorld::Impl::wake_pending() {
    if (to_wake.empty()) return;
    // Sorted once, so that the two lookups per manifold below are binary searches.
    std::sort(to_wake.begin(), to_wake.end());
    auto pending = [this](const btCollisionObject* o) {
        return std::binary_search(to_wake.begin(), to_wake.end(), o);
    };
    // The touching bodies are found through the manifolds, so this has to run while the waiting
    // objects still have theirs, before they are taken out of the world. activate(false) leaves
    // static and kinematic objects as they are.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (pending(a)) const_cast<btCollisionObject*>(b)->activate(false);
        if (pending(b)) const_cast<btCollisionObject*>(a)->activate(false);
    }
    to_wake.clear();
}

// Takes the entry apart from the outside in: the neighbours are woken while the contacts exist,
// then the object leaves the world, and the shapes go last because the object and the group point
// at them.
void PhysicsWorld::Impl::remove_standalone(Entry& e) {
    if (e.bt) {
        if (!owner.scene_.unloading()) wake_touching(e.bt.get());  // nothing stays to wake
        world.removeCollisionObject(e.bt.get());
    }
    e.bt.reset();
    e.group.reset();
    release_shared(e);
    e.pieces.clear();
}

// Makes the collision object of a collider that is not part of a body's compound. An earlier
// object must be gone by now, since clearing the pieces frees shapes it could still point at. The
// synced pose and scale are recorded even when the collider yields no shape and no object is made.
void PhysicsWorld::Impl::build_standalone(Entry& e) {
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
        // A lone piece needs no compound: its local pose becomes the offset, multiplied onto the
        // object's pose below. Unrotated, a piece 1 up on an object at height 2 is placed at
        // height 3. In a group the children carry their local poses, so the offset is identity.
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
    // A hosted or moving collider is kinematic and never falls asleep; the rest are static and
    // start asleep, so updateAabbs passes over them.
    if (e.host != nullptr || e.moving) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object->forceActivationState(ISLAND_SLEEPING);
    }
    object->setCollisionFlags(flags);
    object->setUserIndex(kColliderPart);
    // These are set before the object enters the world. OrderedWorld::id_of reads the second index
    // to order manifolds, and the pointer needs the entry to stay at its address as long as the
    // object lives.
    object->setUserIndex2(static_cast<int>(e.id));
    object->setUserPointer(&e);
    // Group and mask let everything through, which leaves the choice of pairs to the filter set on
    // the pair cache.
    world.addCollisionObject(object.get(), kAllGroups, kAllGroups);
    e.bt = std::move(object);
    place_entry(e, Entry::Place::Standalone);
}

// Inertia from the shapes, the mass spread by bounding volume, about the body's origin.
btVector3 PhysicsWorld::Impl::inertia_of(const Body& b, float mass) {
    int count = b.compound->getNumChildShapes();
    // Without shapes each axis gets a tenth of the mass, so 10 gives 1. Bullet takes zero inertia
    // as infinite, and the body could not be turned.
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
        // Volumes of 1 and 3 split a mass of 8 into 2 and 6. If the boxes have no volume at all,
        // the children share equally instead of dividing by zero.
        float share = total > 0.0f ? volumes[static_cast<std::size_t>(i)] / total
                                   : 1.0f / static_cast<float>(count);
        float m = mass * share;
        btVector3 local;
        b.compound->getChildShape(i)->calculateLocalInertia(m, local);
        const btTransform& t = b.compound->getChildTransform(i);
        const btMatrix3x3& r = t.getBasis();
        const btVector3& d = t.getOrigin();
        // Turns the child's inertia into the body's axes, then adds the parallel-axis term for its
        // distance from the origin: a share of 2 at (3, 0, 0) adds 0 about x and 18 about y and z.
        // Only the diagonal is kept, as setMassProps takes one value per axis.
        for (int axis = 0; axis < 3; ++axis) {
            btScalar rotated = 0.0f;
            for (int k = 0; k < 3; ++k) rotated += r[axis][k] * r[axis][k] * local[k];
            inertia[axis] += rotated + m * (d.length2() - d[axis] * d[axis]);
        }
    }
    return inertia;
}

void PhysicsWorld::Impl::apply_settings(Body& b) {
    const RigidBody& c = *b.component;
    btRigidBody& body = *b.body;
    // Cleared first, or the kinematic flag would survive a switch back to dynamic.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    btVector3 linear(1.0f, 1.0f, 1.0f), angular(1.0f, 1.0f, 1.0f);
    // The freeze bits of the three axes are adjacent with X lowest, so a shift of 1 tests Y and 2
    // tests Z. A factor of zero stops motion along or about that axis.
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
        // Left over from being kinematic, this state would keep the body awake for good, and
        // Bullet's plain setActivationState does not replace it. A dynamic body that is asleep
        // stays asleep here.
        if (body.getActivationState() == DISABLE_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
        }
    }
    body.updateInertiaTensor();
    if (c.use_gravity_ && !c.kinematic_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(to_bt(owner.gravity_));
    } else {
        // Without this flag, Bullet would give a dynamic body the world's gravity when
        // rebuild_body adds it again, overwriting the zero below.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    apply_damping(b, last_step);
    b.kinematic_applied = c.kinematic_;
}

// Replaces the body's compound with one made from `members`, with the body out of the world
// meanwhile, and puts it back awake.
void PhysicsWorld::Impl::rebuild_body(Body& b, const std::vector<Entry*>& members) {
    pull_body(b);  // the children are placed relative to where the body is now
    // Comes before the removal, which drops the manifolds that lead to the bodies to wake.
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
        // Each member's children form one run in the compound, and `owners` maps a child's index
        // back to its entry. Members yielding 1 and 2 pieces get first_child 0 and 1, and the
        // owners read first, second, second.
        std::size_t first = pieces.size();
        // Scale has to go into the shapes themselves, since a btTransform is used here for
        // rotation and position only.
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
        // A member that yields no shape does not add its layer.
        if (e->child_count > 0) layers |= layer_mask(e->layer);
    }
    // The body is pointed at the new compound before the moves below free the old one, and the old
    // compound goes before the pieces it refers to.
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.pieces = std::move(pieces);
    b.child_owner = std::move(owners);
    b.members = members;
    b.layers = layers;
    update_body_hearing(b);
    b.compound_version = kNeverSynced;
    // Needs the new compound in place, because inertia_of measures its children.
    apply_settings(b);
    world.addRigidBody(b.body.get(), kAllGroups, kAllGroups);
    b.in_bullet = true;
    b.body->activate(true);
    b.dirty = false;
}

}  // namespace engine
