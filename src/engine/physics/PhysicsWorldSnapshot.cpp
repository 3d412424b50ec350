// The physics world as a snapshot: every object in the simulation with its shapes and
// settings, for rebuilding the same world elsewhere.

#include "engine/physics/PhysicsWorld.hpp"

#include <utility>
#include <vector>

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"

namespace engine {

namespace {

// Turns the live Bullet world into plain data in one pass. snapshot() first brings pending game
// changes into Bullet, then reads each collision object's pose, flags and body settings and hands
// its shape to describe(). That walks compounds recursively and appends one flat entry per leaf
// shape, posed relative to the object.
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
                // The parent pose multiplies from the left, so nesting adds up: with no turns, a
                // child at x = 2 in a compound at x = 1 comes out at x = 3.
                describe(*compound.getChildShape(i), at * compound.getChildTransform(i), out);
            }
            // The compound itself is not listed, so one without children adds no shapes.
            return;
        }
        case BOX_SHAPE_PROXYTYPE:
            s.type = Type::Box;
            // Bullet keeps the margin out of this size: half extent 1 with margin 0.04 reads 0.96,
            // and the full box needs s.margin added back.
            s.size = to_glm(static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin());
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            s.type = Type::Sphere;
            s.size.x = static_cast<const btSphereShape&>(shape).getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            s.type = Type::Capsule;
            // The half height leaves out the caps: radius 0.5 and half height 1 stand 3 tall.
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
            // Asking the child directly bypasses the wrapper's scaling, so Corners applies it,
            // once. The huge box keeps any triangle from being culled.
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
    // May rebuild shapes and wake bodies; without it, recent moves and new colliders would be
    // absent.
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
        // A collider without a body can read as Kinematic, since pull_standalone() swaps its
        // static flag once it moves.
        out.kind = o.isStaticObject()      ? PhysicsSnapshot::Object::Kind::Static
                   : o.isKinematicObject() ? PhysicsSnapshot::Object::Kind::Kinematic
                                           : PhysicsSnapshot::Object::Kind::Dynamic;
        out.friction = o.getFriction();
        out.restitution = o.getRestitution();
        out.sleeping = o.getActivationState() == ISLAND_SLEEPING;
        // describe() flattens the hierarchy, so a compound of one child would otherwise look like
        // a bare shape.
        out.compound = o.getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
        if (const btRigidBody* body = btRigidBody::upcast(&o)) {
            // Bullet stores inverses, where 0 means immovable: 0.25 gives mass 4, and 0 stays 0
            // instead of dividing by zero.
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

}  // namespace engine
