#pragma once
// Puts its object under the physics simulation. Colliders on the object and on its descendants
// (up to the next RigidBody) form its shape; with none it still falls, touching nothing. The
// body's centre of mass is its object's origin. A dynamic body writes its pose back to the
// transform after each physics step, and setting the transform teleports it; a kinematic body
// follows its transform (or move_position) and pushes dynamic bodies out of the way.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"

class btRigidBody;

namespace engine {

// Unity's meanings: Force (N) and Acceleration (m/s²) act over the next physics step; Impulse
// (N·s) and VelocityChange (m/s) act at once. Acceleration and VelocityChange ignore the mass.
enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

// Axes the solver may not move or turn the body along, in world space.
enum BodyConstraint : std::uint8_t {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class RigidBody final : public Component {
public:
    static constexpr float kMinMass = 1e-7f;

    float mass() const { return mass_; }
    void set_mass(float kilograms);
    // Unity-style damping: each step scales the velocity by 1 / (1 + drag * step).
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool on);
    std::uint8_t constraints() const { return constraints_; }
    void set_constraints(std::uint8_t constraints);
    void set_freeze_rotation(bool on);

    // World space, m/s and rad/s. A kinematic body reports the motion its transform made.
    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& velocity);
    glm::vec3 angular_velocity() const;
    void set_angular_velocity(const glm::vec3& velocity);

    // Ignored by kinematic bodies and by bodies outside the world.
    void add_force(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void add_force_at_position(const glm::vec3& force, const glm::vec3& world_point,
                               ForceMode mode = ForceMode::Force);
    void add_torque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Where the body is at the next physics step: a kinematic body sweeps there (pushing what
    // it meets), a dynamic one is placed there. Ignored outside the world.
    void move_position(const glm::vec3& world_position);
    void move_rotation(const glm::quat& world_rotation);

    bool is_sleeping() const;
    void wake_up();
    // In a physics world: enabled on an active object.
    bool in_world() const { return body_ != nullptr; }

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;

    void settings_changed();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool kinematic_ = false;
    std::uint8_t constraints_ = kFreezeNone;
    // Kept while the body is out of the world, restored when it comes back.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angular_velocity_{0.0f};
    bool has_move_position_ = false;
    bool has_move_rotation_ = false;
    glm::vec3 move_position_{0.0f};
    glm::quat move_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    btRigidBody* body_ = nullptr;  // owned by the world while registered
    std::uint64_t physics_id_ = 0;
};

}  // namespace engine
