#pragma once
// Base of the collision shapes an object carries. Colliders on an object with a RigidBody, or
// on its descendants (up to the next RigidBody), move with that body as one compound shape;
// all others are static. A trigger pushes nothing and reports overlaps through the trigger
// hooks. A collider is in the physics world while it is enabled on an active object.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"

class btCollisionShape;

namespace engine {

class RigidBody;
struct ShapePiece;

class Collider : public Component {
public:
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool on);

    // The body this collider moves with: its object's, or the nearest ancestor's; null when
    // the collider is static.
    RigidBody* attached_body() const;

    // The tags of the objects this collider's hooks react to; empty: every tag. Contacts
    // with anything else are not tracked unless the other side wants them, and a trigger's
    // pairs that no side wants are not even made.
    const std::vector<std::string>& heard_tags() const { return heard_tags_; }
    void set_heard_tags(std::vector<std::string> tags);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

protected:
    Collider() = default;
    // Called by the concrete colliders whenever a property that shapes them changes.
    void shape_changed();

private:
    friend class PhysicsWorld;

    // Appends the Bullet shapes for an object of world scale `scale` (absolute values).
    virtual void build_shapes(const glm::vec3& scale, std::vector<ShapePiece>& out) const = 0;
    // Triangle soups: static, or riding a kinematic body, never part of a dynamic body.
    virtual bool is_concave() const { return false; }
    // A whole shape for the collider when it stands alone (not in a body's compound), made
    // once and shared across scene loads; null: the world builds one from build_shapes.
    virtual std::shared_ptr<btCollisionShape> standalone_shape(const glm::vec3& /*scale*/) const {
        return nullptr;
    }

    bool trigger_ = false;
    std::vector<std::string> heard_tags_;
    std::uint64_t physics_id_ = 0;  // the world's entry while registered, 0 otherwise
};

}  // namespace engine
