/*
 * Runs a wheeled vehicle by lending Bullet's vehicle code a private body and copying the outcome
 * to the engine's. The setters leave engine force, brake and steering on Bullet's wheels, where
 * they wait for step(). That call refreshes the private body, lets Bullet cast the wheel rays
 * through WheelRays and apply its impulses, then hands back the velocities but not the pose.
 * Contact and suspension queries therefore describe the last step. A wheel index past the end is
 * ignored by the setters and answered with zero or false by the queries.
 */
#include "engine/physics/RaycastVehicle.hpp"

#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

namespace {

// Bullet's wheel frame in chassis space: +x right, +y up, +z forward, as ours.
constexpr int kRightAxis = 0;
constexpr int kUpAxis = 1;
constexpr int kForwardAxis = 2;
const btVector3 kWheelDown(0.0f, -1.0f, 0.0f);
// The sign sets which way is forward: up cross axle is (0,1,0) x (-1,0,0) = (0,0,1), the +z of
// kForwardAxis. An axle toward +x would give -z.
const btVector3 kWheelAxle(-1.0f, 0.0f, 0.0f);

// The wheels' rays through the engine's queries. What they land on answers to Bullet as the
// fixed body: the city is static, and a prop under a wheel is not pushed by the tyre.
class WheelRays final : public btVehicleRaycaster {
public:
    WheelRays(Ref<RigidBody> chassis, std::uint32_t mask) : chassis_(chassis), mask_(mask) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        RigidBody* chassis = chassis_.get();
        if (chassis == nullptr) return nullptr;
        PhysicsWorld* world = PhysicsWorld::find(chassis->scene());
        if (world == nullptr) return nullptr;
        const glm::vec3 origin = to_glm(from);
        const glm::vec3 span = to_glm(to) - origin;
        const float length = glm::length(span);
        // Written as a negation so that a NaN length is turned away along with zero, before the
        // division below.
        if (!(length > 0.0f)) return nullptr;
        const auto hit = world->raycast_past(*chassis, origin, span, length, mask_);
        if (!hit) return nullptr;
        result.m_hitPointInWorld = to_bt(hit->point);
        result.m_hitNormalInWorld = to_bt(hit->normal);
        // Bullet wants the hit as a fraction of the ray. With a rest length and radius of 0.35
        // each the ray is 0.7 long, so a hit at 0.56 gives 0.8.
        result.m_distFraction = hit->distance / length;
        // A non-null pointer is what tells Bullet the wheel has ground under it; the null returns
        // above mean a wheel in the air.
        return &btTypedConstraint::getFixedBody();
    }

private:
    Ref<RigidBody> chassis_;
    std::uint32_t mask_;
};

}  // namespace

// Member order matters: stand_in points at shape, and vehicle points at stand_in and rays, so
// those must be built earlier and destroyed later. The pointers also mean an Impl must stay where
// it was built.
struct RaycastVehicle::Impl {
    Impl(RigidBody& body, const VehicleSetup& setup)
        : chassis(body),
          shape(to_bt(setup.chassis_half_extents)),
          stand_in(btRigidBody::btRigidBodyConstructionInfo(body.mass(), nullptr, &shape)),
          rays(Ref<RigidBody>(body), setup.ground_mask),
          vehicle(tuning_of(setup), &stand_in, &rays) {
        stand_in.setActivationState(DISABLE_DEACTIVATION);
        vehicle.setCoordinateSystem(kRightAxis, kUpAxis, kForwardAxis);
        for (const WheelSetup& w : setup.wheels) {
            // This reference points into Bullet's wheel array, which the next addWheel may
            // reallocate, so it must not outlive this pass of the loop.
            btWheelInfo& info =
                vehicle.addWheel(to_bt(w.hard_point), kWheelDown, kWheelAxle,
                                 setup.suspension_rest_length, w.radius, tuning_of(setup), w.front);
            // Bullet's tuning has no field for roll influence, so it has to be set on the wheel
            // itself.
            info.m_rollInfluence = setup.roll_influence;
            info.m_wheelsDampingRelaxation = setup.damping_relaxation;
            info.m_wheelsDampingCompression = setup.damping_compression;
        }
    }

    // Bullet's plain "damping" is the relaxation rate, hence the differing names. addWheel copies
    // these values into the wheel, so changing the setup afterwards does not reach wheels already
    // added.
    static btRaycastVehicle::btVehicleTuning tuning_of(const VehicleSetup& setup) {
        btRaycastVehicle::btVehicleTuning t;
        t.m_suspensionStiffness = setup.suspension_stiffness;
        t.m_suspensionCompression = setup.damping_compression;
        t.m_suspensionDamping = setup.damping_relaxation;
        t.m_maxSuspensionTravelCm = setup.max_suspension_travel_cm;
        t.m_frictionSlip = setup.friction_slip;
        t.m_maxSuspensionForce = setup.max_suspension_force;
        return t;
    }

    // The stand-in takes the body's state as of now.
    void pull(const RigidBody& body) {
        const Transform& t = body.game_object().transform();
        stand_in.setCenterOfMassTransform(to_bt(t.position(), t.rotation()));
        // Inertia depends on mass, so it is worked out again only when the mass differs. For a
        // 1200 kg body with the default half extents, the inertia about x is 1200 / 12 * (0.8² +
        // 4.4²) = 2000.
        if (body.mass() != mass) {
            mass = body.mass();
            btVector3 inertia;
            shape.calculateLocalInertia(mass, inertia);
            stand_in.setMassProps(mass, inertia);
        }
        // The world-space tensor combines the rotation and the local inertia, so this comes after
        // both are set.
        stand_in.updateInertiaTensor();
        stand_in.setLinearVelocity(to_bt(body.velocity()));
        stand_in.setAngularVelocity(to_bt(body.angular_velocity()));
    }

    Ref<RigidBody> chassis;
    btBoxShape shape;
    btRigidBody stand_in;
    WheelRays rays;
    btRaycastVehicle vehicle;
    // No real mass equals -1, so the first pull() always fills in the inertia, which the
    // constructor leaves at zero.
    float mass = -1.0f;
};

RaycastVehicle::RaycastVehicle(RigidBody& chassis, const VehicleSetup& setup) {
    if (setup.wheels.empty()) throw std::invalid_argument("RaycastVehicle: a vehicle needs wheels");
    impl_ = std::make_unique<Impl>(chassis, setup);
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
RaycastVehicle::~RaycastVehicle() = default;

std::size_t RaycastVehicle::wheel_count() const {
    return static_cast<std::size_t>(impl_->vehicle.getNumWheels());
}

// The force stays on the wheel from step to step until another call replaces it, so coasting takes
// an explicit 0.
void RaycastVehicle::set_engine_force(std::size_t wheel, float newtons) {
    if (wheel < wheel_count()) impl_->vehicle.applyEngineForce(newtons, static_cast<int>(wheel));
}

void RaycastVehicle::set_brake(std::size_t wheel, float impulse) {
    if (wheel < wheel_count()) impl_->vehicle.setBrake(impulse, static_cast<int>(wheel));
}

void RaycastVehicle::set_steering(std::size_t wheel, float radians) {
    if (wheel < wheel_count()) impl_->vehicle.setSteeringValue(radians, static_cast<int>(wheel));
}

float RaycastVehicle::steering(std::size_t wheel) const {
    return wheel < wheel_count() ? impl_->vehicle.getSteeringValue(static_cast<int>(wheel)) : 0.0f;
}

bool RaycastVehicle::in_contact(std::size_t wheel) const {
    return wheel < wheel_count() &&
           impl_->vehicle.getWheelInfo(static_cast<int>(wheel)).m_raycastInfo.m_isInContact;
}

// A wheel whose ray finds nothing reports the rest length, so ask in_contact() to tell that from a
// real reading.
float RaycastVehicle::suspension_length(std::size_t wheel) const {
    if (wheel >= wheel_count()) return 0.0f;
    return impl_->vehicle.getWheelInfo(static_cast<int>(wheel)).m_raycastInfo.m_suspensionLength;
}

float RaycastVehicle::forward_speed() const {
    const RigidBody* body = impl_->chassis.get();
    if (body == nullptr) return 0.0f;
    return glm::dot(body->velocity(), body->game_object().transform().forward());
}

void RaycastVehicle::step(float seconds) {
    RigidBody* body = impl_->chassis.get();
    // A kinematic body refuses set_velocity(), so the result would be lost anyway.
    if (body == nullptr || !body->in_world() || body->is_kinematic() || !(seconds > 0.0f)) return;
    impl_->pull(*body);
    impl_->vehicle.updateVehicle(seconds);
    body->set_velocity(to_glm(impl_->stand_in.getLinearVelocity()));
    body->set_angular_velocity(to_glm(impl_->stand_in.getAngularVelocity()));
}

}  // namespace engine
