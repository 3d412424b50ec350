/*
 * Derives world values lazily through world(), which caches them in world_. The setters convert a
 * world value into the parent's space and write only the local fields; nothing marks the cache as
 * stale, because the next read compares the fields with the copies it was derived from.
 */
#include "engine/Transform.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/GameObject.hpp"

namespace engine {

const Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::local_matrix() const {
    // A point is scaled first, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position);
    m *= glm::mat4_cast(local_rotation);
    return glm::scale(m, local_scale);
}

// The parent's stamp means something only once the parent is up to date, so world() must refresh
// it before calling this.
bool Transform::still_valid(const Transform* p) const {
    return world_.stamp != 0 && world_.parent == p &&
           (p == nullptr || world_.parent_stamp == p->world_.stamp) &&
           world_.local_position == local_position && world_.local_rotation == local_rotation &&
           world_.local_scale == local_scale;
}

const Transform::World& Transform::world() const {
    const Transform* p = parent();
    if (p != nullptr) p->world();  // brings the parent's stamp up to date first
    if (still_valid(p)) return world_;
    World w;
    w.local_position = local_position;
    w.local_rotation = local_rotation;
    w.local_scale = local_scale;
    w.parent = p;
    if (p != nullptr) {
        w.parent_stamp = p->world_.stamp;
        w.matrix = p->world_.matrix * local_matrix();
        w.rotation = p->world_.rotation * local_rotation;
        // Multiplied per axis without regard to rotation, so it can differ from the matrix when a
        // rotated child sits under a non-uniform scale.
        w.scale = p->world_.scale * local_scale;
    } else {
        w.matrix = local_matrix();
        w.rotation = local_rotation;
        w.scale = local_scale;
    }
    // A new stamp makes the children derive again: a child that stored 5 no longer matches once
    // its parent is stamped 9.
    w.stamp = ++next_stamp_;
    world_ = w;
    return world_;
}

glm::mat4 Transform::world_matrix() const { return world().matrix; }

glm::vec3 Transform::position() const { return glm::vec3(world().matrix[3]); }

glm::quat Transform::rotation() const { return world().rotation; }

glm::vec3 Transform::lossy_scale() const { return world().scale; }

void Transform::set_position(const glm::vec3& world) {
    const Transform* p = parent();
    // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2, 0,
    // 0).
    local_position = p ? glm::vec3(glm::inverse(p->world_matrix()) * glm::vec4(world, 1.0f)) : world;
}

void Transform::set_rotation(const glm::quat& world) {
    const Transform* p = parent();
    local_rotation = p ? glm::normalize(glm::inverse(p->rotation()) * world) : world;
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
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // Within about 2.6 degrees of vertical, +y is nearly parallel to the direction and cannot fix
    // the roll, so +z stands in.
    glm::vec3 up_axis = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // quatLookAtLH points +z at the target, matching forward().
    set_rotation(glm::quatLookAtLH(dir, up_axis));
}

}  // namespace engine
