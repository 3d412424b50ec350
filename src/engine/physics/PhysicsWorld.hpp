#pragma once
// A scene's physics: Bullet behind the engine's colliders and bodies. Made for a scene the
// first time a physics component wakes in it, stepped by the frame at the fixed step.
//
// One step: transforms the game moved are pushed into the simulation (kinematic bodies sweep
// to them, dynamic bodies and static colliders are placed there), the world advances one
// fixed step, dynamic bodies write their poses back to their transforms, then the step's
// trigger enter/stay/exit and collision enter hooks run on the components of both objects
// involved, and of the object of each one's body when that is another object.
//
// Rules, as in Unity: trigger hooks need a RigidBody (kinematic counts) on one side; collision
// hooks need a dynamic body on one side; a trigger stays in contact while the shapes overlap
// (not just their bounding boxes); objects that leave the world get no exit hook; hooks reach
// disabled components too, but never an object inactive in the hierarchy. Queries see the
// world as of the last step (or the last sync_transforms) and skip triggers unless asked.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.hpp"
#include "engine/core/ScenePhysics.hpp"
#include "engine/physics/PhysicsSnapshot.hpp"

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class Scene;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // of the surface hit, facing the ray
    float distance = 0.0f;   // from the ray's origin
    Ref<GameObject> object;  // the collider's object
    Ref<Collider> collider;
    Ref<RigidBody> body;  // the body the collider moves with; null for static colliders
    GameObject* game_object() const { return object.get(); }
};

class PhysicsWorld final : public ScenePhysics {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Unity's "Ignore Raycast" layer, which the default query mask leaves out.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t layer_mask(int layer) { return 1u << (layer & 31); }

    // The scene's world, made on first use.
    static PhysicsWorld& of(Scene& scene);
    // The scene's world if it has one.
    static PhysicsWorld* find(const Scene& scene);

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(float seconds) override;

    glm::vec3 gravity() const { return gravity_; }
    void set_gravity(const glm::vec3& gravity);

    // The layer collision matrix of this world; every pair collides until told otherwise.
    void set_layer_collision(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;

    // The nearest hit along the ray within max_distance, on a collider whose object's layer is
    // in `mask`. A ray that starts inside a collider does not hit it.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float max_distance = kInfinity,
                                      std::uint32_t mask = kDefaultRaycastLayers,
                                      bool hit_triggers = false);
    // The line test: the nearest hit between two points.
    std::optional<RaycastHit> linecast(const glm::vec3& from, const glm::vec3& to,
                                       std::uint32_t mask = kDefaultRaycastLayers,
                                       bool hit_triggers = false);
    // Every collider the ray crosses, one hit each (its nearest), nearest first.
    std::vector<RaycastHit> raycast_all(const glm::vec3& origin, const glm::vec3& direction,
                                        float max_distance = kInfinity,
                                        std::uint32_t mask = kDefaultRaycastLayers,
                                        bool hit_triggers = false);
    // What raycast_all would list first once the hits on `ignored`'s colliders are left out
    // (triggers are never hit), without listing the rest: a vehicle's wheels looking past
    // their own chassis.
    std::optional<RaycastHit> raycast_past(const RigidBody& ignored, const glm::vec3& origin,
                                           const glm::vec3& direction, float max_distance,
                                           std::uint32_t mask = kDefaultRaycastLayers);
    // The objects whose colliders touch the sphere, each once, in creation order.
    std::vector<GameObject*> sphere_overlap(const glm::vec3& center, float radius,
                                            std::uint32_t mask = kAllLayers,
                                            bool hit_triggers = false);

    // Pushes transforms moved since the last step into the world now, for queries that must
    // see them before the next step.
    void sync_transforms();

    // Everything in the simulation now, for rebuilding the same world elsewhere.
    PhysicsSnapshot snapshot();

    std::size_t body_count() const;
    std::size_t collider_count() const;

private:
    friend class Collider;
    friend class RigidBody;
    struct Impl;

    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    void collider_changed(Collider& collider);
    void hearing_changed();
    void add_body(RigidBody& body);
    void remove_body(RigidBody& body);
    void body_changed(RigidBody& body);

    Scene& scene_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, kLayerCount> layer_rows_;  // bit b of row a: a collides with b
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
