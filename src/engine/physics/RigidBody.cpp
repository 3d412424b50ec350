/*
 * Keeps a body's settings and motion on the component and passes them to a Bullet body while there
 * is one. Enabling the component registers it with the scene's PhysicsWorld and disabling takes it
 * out, so body_ may be null and the methods allow for that. Settings and velocities are stored
 * even then, whereas forces, torques and move targets are dropped. Changed settings reach the
 * world through settings_changed(); velocities and forces go straight to Bullet's body and wake
 * it.
 */
#include "engine/physics/RigidBody.hpp"

#include <algorithm>

#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

void RigidBody::set_mass(float kilograms) {
    // The floor matters because Bullet reads a mass of zero as a body that cannot move.
    mass_ = std::max(kilograms, kMinMass);
    settings_changed();
}

void RigidBody::set_drag(float drag) {
    // A negative drag would feed speed into the body, so -0.5 is stored as 0.
    drag_ = std::max(drag, 0.0f);
    settings_changed();
}

void RigidBody::set_angular_drag(float drag) {
    angular_drag_ = std::max(drag, 0.0f);
    settings_changed();
}

void RigidBody::set_use_gravity(bool on) {
    if (use_gravity_ == on) return;
    use_gravity_ = on;
    settings_changed();
}

void RigidBody::set_kinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    settings_changed();
}

void RigidBody::set_constraints(std::uint8_t constraints) {
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    settings_changed();
}

void RigidBody::set_freeze_rotation(bool on) {
    // Only the bits of kFreezeRotation are set or cleared; other constraints survive.
    set_constraints(on ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

// Bullet's value is the live one, while velocity_ holds the last velocity set here and does not
// follow the simulation.
glm::vec3 RigidBody::velocity() const {
    return body_ ? to_glm(body_->getLinearVelocity()) : velocity_;
}

void RigidBody::set_velocity(const glm::vec3& velocity) {
    if (kinematic_) return;
    // Stored before the null check so that a velocity given while there is no Bullet body is still
    // remembered.
    velocity_ = velocity;
    if (body_ == nullptr) return;
    body_->setLinearVelocity(to_bt(velocity));
    // Setting a velocity does not wake a sleeping Bullet body, which would otherwise stay put.
    body_->activate(true);
}

glm::vec3 RigidBody::angular_velocity() const {
    return body_ ? to_glm(body_->getAngularVelocity()) : angular_velocity_;
}

void RigidBody::set_angular_velocity(const glm::vec3& velocity) {
    if (kinematic_) return;
    angular_velocity_ = velocity;
    if (body_ == nullptr) return;
    body_->setAngularVelocity(to_bt(velocity));
    body_->activate(true);
}

// Forces gather until Bullet's next step, while impulses and velocity changes act at once. With a
// mass of 2 and an input of 10, Force applies 10, Acceleration 20, Impulse adds 5 to the velocity
// and VelocityChange adds 10.
void RigidBody::add_force(const glm::vec3& force, ForceMode mode) {
    if (body_ == nullptr || kinematic_) return;
    btVector3 f = to_bt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // setLinearVelocity skips the linear factor that Bullet's force and impulse calls
            // apply, so it is multiplied in here to keep locked axes still.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
    body_->activate(true);
}

void RigidBody::add_force_at_position(const glm::vec3& force, const glm::vec3& world_point,
                                      ForceMode mode) {
    if (body_ == nullptr || kinematic_) return;
    btVector3 f = to_bt(force);
    // Bullet takes the point relative to the centre of mass, in world axes: a centre at (0,1,0)
    // and a point at (0,1,2) give (0,0,2).
    btVector3 arm = to_bt(world_point) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // Scaling by mass cancels it for the linear part only; the spin gained still depends
            // on the body's inertia.
            body_->applyImpulse(f * mass_, arm);
            break;
    }
    body_->activate(true);
}

void RigidBody::add_torque(const glm::vec3& torque, ForceMode mode) {
    if (body_ == nullptr || kinematic_) return;
    btVector3 t = to_bt(torque);
    btVector3 spin = body_->getAngularVelocity();
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        // Bullet takes torques only; an angular acceleration is its change over one step.
        case ForceMode::Acceleration:
            // Inertia plays no part here. The spin changes at once by one fixed step's share, so a
            // call in each fixed step adds up to the given acceleration.
            body_->setAngularVelocity(spin + t * body_->getAngularFactor() * Time::kFixedDeltaTime);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(spin + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

// Only records the target. Position and rotation have separate flags, so either can be requested
// alone, and a later call replaces a target still waiting.
void RigidBody::move_position(const glm::vec3& world_position) {
    if (body_ == nullptr) return;
    has_move_position_ = true;
    move_position_ = world_position;
}

void RigidBody::move_rotation(const glm::quat& world_rotation) {
    if (body_ == nullptr) return;
    has_move_rotation_ = true;
    move_rotation_ = world_rotation;
}

// Without a Bullet body the answer is false, so false does not prove the body is being simulated.
bool RigidBody::is_sleeping() const {
    return body_ != nullptr && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wake_up() {
    if (body_ != nullptr) body_->activate(true);
}

void RigidBody::awake() { PhysicsWorld::of(scene()); }

void RigidBody::on_enable() { PhysicsWorld::of(scene()).add_body(*this); }

void RigidBody::on_disable() {
    // Uses find() and tolerates null, since the scene may have no physics world when the component
    // is disabled.
    if (PhysicsWorld* world = PhysicsWorld::find(scene())) world->remove_body(*this);
}

void RigidBody::settings_changed() {
    // With no Bullet body there is nothing to update; the new value simply stays in its field.
    if (body_ == nullptr) return;
    if (PhysicsWorld* world = PhysicsWorld::find(scene())) world->body_changed(*this);
}

}  // namespace engine
