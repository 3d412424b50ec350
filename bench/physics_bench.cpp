// The engine's physics against bare Bullet on the same world: the robot level's city, the
// robot, its car and 200 props are dumped from the game's world and rebuilt in a plain Bullet
// world with the same broadphase, solver, settings, shapes and poses. Both are stepped in the
// same run, props resting and all awake; the counters give the engine's time over Bullet's.
// Bullet's world knows nothing of the game's hooks, so the engine's extra is its bookkeeping:
// syncing transforms, contacts and their events.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/PhysicsSnapshot.hpp"

#include "PhysicsLevel.hpp"

namespace {

using physics_level::Level;
using Snapshot = engine::PhysicsSnapshot;

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// A Bullet world built from a snapshot, owning every shape and object it made.
class BareWorld {
public:
    explicit BareWorld(const Snapshot& snap)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(bt(snap.gravity));
        // The engine's broadphase settings: new pairs looked for once per step, tree against
        // tree, and only moving boxes refreshed.
        broadphase_.m_deferedcollide = true;
        world_.setForceUpdateAllAabbs(false);
        for (const Snapshot::Object& o : snap.objects) add(o);
    }
    ~BareWorld() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }

    void step(float dt) { world_.stepSimulation(dt, 0, dt); }
    void wake_dynamic() {
        for (btRigidBody* b : dynamic_) b->activate(true);
    }

private:
    btCollisionShape* shape_of(const Snapshot::Shape& s) {
        std::unique_ptr<btCollisionShape> shape;
        switch (s.type) {
            case Snapshot::Shape::Type::Box:
                shape = std::make_unique<btBoxShape>(bt(s.size));
                break;
            case Snapshot::Shape::Type::Sphere:
                shape = std::make_unique<btSphereShape>(s.size.x);
                break;
            case Snapshot::Shape::Type::Capsule:
                shape = std::make_unique<btCapsuleShape>(s.size.x, 2.0f * s.size.y);
                break;
            case Snapshot::Shape::Type::Mesh: {
                auto mesh = std::make_unique<btTriangleMesh>();
                for (std::size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
                    mesh->addTriangle(bt(s.triangles[i]), bt(s.triangles[i + 1]),
                                      bt(s.triangles[i + 2]));
                }
                shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
                meshes_.push_back(std::move(mesh));
                break;
            }
        }
        shape->setMargin(s.margin);
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }

    void add(const Snapshot::Object& o) {
        btCollisionShape* shape = nullptr;
        if (o.compound || o.shapes.size() != 1) {
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(o.shapes.size()));
            for (const Snapshot::Shape& s : o.shapes) {
                compound->addChildShape(btTransform(bt(s.rotation), bt(s.position)), shape_of(s));
            }
            shape = compound.get();
            shapes_.push_back(std::move(compound));
        } else {
            shape = shape_of(o.shapes.front());
        }
        const btTransform pose(bt(o.rotation), bt(o.position));
        const bool dynamic = o.kind == Snapshot::Object::Kind::Dynamic;
        std::unique_ptr<btCollisionObject> object;
        if (dynamic || o.kind == Snapshot::Object::Kind::Kinematic) {
            btRigidBody::btRigidBodyConstructionInfo info(dynamic ? o.mass : 0.0f, nullptr, shape,
                                                          dynamic ? bt(o.inertia) : btVector3());
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->setLinearFactor(bt(o.linear_factor));
            body->setAngularFactor(bt(o.angular_factor));
            body->setDamping(o.linear_damping, o.angular_damping);
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(bt(o.gravity));
            if (dynamic) {
                body->setLinearVelocity(bt(o.velocity));
                dynamic_.push_back(body.get());
            } else {
                body->setCollisionFlags(body->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
                body->forceActivationState(DISABLE_DEACTIVATION);
            }
            object = std::move(body);
        } else {
            object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape);
            object->setWorldTransform(pose);
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
        if (o.trigger) {
            object->setCollisionFlags(object->getCollisionFlags() |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        object->setFriction(o.friction);
        object->setRestitution(o.restitution);
        if (auto* body = btRigidBody::upcast(object.get())) {
            world_.addRigidBody(body);
            if (dynamic && o.sleeping) body->forceActivationState(ISLAND_SLEEPING);
        } else {
            world_.addCollisionObject(object.get());
        }
        objects_.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<btRigidBody*> dynamic_;
};

template <typename F>
double seconds_of(F&& run) {
    const auto begin = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Alternates engine and Bullet steps, so that both see the same machine state; the
// benchmark's time is the engine's step.
void engine_over_bullet(benchmark::State& state, bool awake) {
    Level level;
    BareWorld bare(engine::PhysicsWorld::find(level.scene())->snapshot());
    for (int i = 0; i < 100; ++i) bare.step(physics_level::kStep);  // settle as the level did
    double engine_total = 0.0, bullet_total = 0.0;
    for (auto _ : state) {
        const double e = seconds_of([&] {
            if (awake) {
                for (engine::RigidBody* p : level.props) p->wake_up();
            }
            level.step();
        });
        const double b = seconds_of([&] {
            if (awake) bare.wake_dynamic();
            bare.step(physics_level::kStep);
        });
        state.SetIterationTime(e);
        engine_total += e;
        bullet_total += b;
    }
    state.counters["bullet_us"] = 1e6 * bullet_total / static_cast<double>(state.iterations());
    state.counters["engine_over_bullet"] = engine_total / bullet_total;
}

void BM_EngineOverBulletResting(benchmark::State& state) { engine_over_bullet(state, false); }
void BM_EngineOverBulletAwake(benchmark::State& state) { engine_over_bullet(state, true); }

}  // namespace

BENCHMARK(BM_EngineOverBulletResting)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineOverBulletAwake)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
