/*
 * Turns local placement into world placement and back. The world-space setters convert their value
 * into the parent's space and finish in the local setters, which end in mark_changed(). The next
 * world read then runs derive(), which climbs to the parent for its values first.
 */
#include "engine/core/Transform.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/MatrixProduct.hpp"

namespace engine {

void Transform::set_local_position(const glm::vec3& position) {
    // Writing the value already held keeps the version, so a resting object does not look moved.
    if (position == local_position_) return;
    local_position_ = position;
    mark_changed();
}

void Transform::set_local_rotation(const glm::quat& rotation) {
    if (rotation == local_rotation_) return;
    local_rotation_ = rotation;
    mark_changed();
}

void Transform::set_local_scale(const glm::vec3& scale) {
    if (scale == local_scale_) return;
    local_scale_ = scale;
    mark_changed();
}

void Transform::mark_changed() {
    // The version stays put until world values are read again: two moves with no read between them
    // advance it once.
    if (stale_) return;
    stale_ = true;
    version_ = ++next_version_;
    for (GameObject* child : owner_.children()) child->transform().mark_changed();
}

glm::mat4 Transform::local_matrix() const {
    // translate(identity, p) * mat4_cast(q), then scale, as glm does them.
    const glm::mat4 m = matrix_product(glm::translate(glm::mat4(1.0f), local_position_),
                                glm::mat4_cast(local_rotation_));
    // Scaling the columns equals multiplying by a scale matrix on the right, so scale applies
    // before rotation.
    return glm::mat4(m[0] * local_scale_.x, m[1] * local_scale_.y, m[2] * local_scale_.z, m[3]);
}

void Transform::derive() const {
    if (const GameObject* p = owner_.parent()) {
        // Refreshes stale ancestors first, so a fresh transform never sits below a stale one;
        // mark_changed() relies on that to stop early.
        const World& up = p->transform().world();
        world_.matrix = matrix_product(up.matrix, local_matrix());
        world_.rotation = up.rotation * local_rotation_;
        world_.scale = up.scale * local_scale_;
    } else {
        world_.matrix = local_matrix();
        world_.rotation = local_rotation_;
        world_.scale = local_scale_;
    }
    world_.has_inverse = false;
    stale_ = false;
}

const glm::mat4& Transform::inverse_world_matrix() const {
    world();  // brings world_ up to date
    if (!world_.has_inverse) {
        world_.inverse = glm::inverse(world_.matrix);
        world_.has_inverse = true;
    }
    return world_.inverse;
}

void Transform::set_position(const glm::vec3& world) {
    const GameObject* p = owner_.parent();
    set_local_position(
        p ? glm::vec3(p->transform().inverse_world_matrix() * glm::vec4(world, 1.0f)) : world);
}

void Transform::set_rotation(const glm::quat& world) {
    const GameObject* p = owner_.parent();
    // Normalising keeps rounding from building up over repeated conversions.
    set_local_rotation(p ? glm::normalize(glm::inverse(p->transform().rotation()) * world)
                         : world);
}

glm::vec3 Transform::euler_angles() const {
    float x = 0, y = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(rotation()), y, x, z);
    return glm::degrees(glm::vec3(x, y, z));
}

void Transform::set_euler_angles(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    set_rotation(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

// The game's convention: +z is forward, +y up, +x right.
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::look_at(const glm::vec3& world_target) {
    glm::vec3 dir = world_target - position();
    // A target at our own position gives no direction to normalise, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // Within about 2.6 degrees of vertical, +y is nearly parallel to the direction and cannot fix
    // the roll, so +z stands in.
    glm::vec3 up_axis = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // quatLookAtLH points +z at the target, matching forward().
    set_rotation(glm::quatLookAtLH(dir, up_axis));
}

}  // namespace engine
