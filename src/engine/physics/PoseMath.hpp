#pragma once
// World matrices taken apart into what Bullet places (a position, a rotation and a scale per
// axis) and put back together, for the physics world's sources only.

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/MatrixProduct.hpp"

namespace engine {

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};  // absolute per axis
};

// The world scale of a matrix per axis, as decompose() measures it.
inline glm::vec3 scale_of(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
            glm::length(glm::vec3(m[2]))};
}

inline Pose decompose(const glm::mat4& m) {
    glm::vec3 x(m[0]), y(m[1]), z(m[2]);
    Pose p;
    p.position = glm::vec3(m[3]);
    p.scale = scale_of(m);
    auto unit = [](const glm::vec3& v, float length) {
        return length > 1e-12f ? v / length : glm::vec3(0.0f);
    };
    glm::vec3 ux = unit(x, p.scale.x), uy = unit(y, p.scale.y), uz = unit(z, p.scale.z);
    if (glm::dot(glm::cross(ux, uy), uz) < 0.0f) ux = -ux;  // a mirror; shapes cannot mirror
    p.rotation = glm::normalize(glm::quat_cast(glm::mat3(ux, uy, uz)));
    return p;
}

// decompose() of a pure scaling, as glm::scale makes it: no move, no turn (each axis divided
// by its own length is exactly 1), and the same lengths.
inline Pose decompose_scaling(const glm::mat4& m) {
    Pose p;
    p.scale = scale_of(m);
    if (!(p.scale.x > 1e-12f && p.scale.y > 1e-12f && p.scale.z > 1e-12f)) return decompose(m);
    return p;
}

// glm's inverse, inlined whole. Left as a call, the physics world's sources emit their own
// copy of glm's template, built under their tight inlining budget; the linker may then pick it
// for the whole game. Same arithmetic.
[[gnu::flatten]] inline glm::mat4 inverse_of(const glm::mat4& m) { return glm::inverse(m); }

inline glm::mat4 pose_matrix(const glm::vec3& position, const glm::quat& rotation) {
    return matrix_product(glm::translate(glm::mat4(1.0f), position), glm::mat4_cast(rotation));
}

inline bool same_scale(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = glm::abs(a - b);
    glm::vec3 tolerance = 1e-5f * glm::max(glm::abs(a), glm::vec3(1.0f));
    return d.x <= tolerance.x && d.y <= tolerance.y && d.z <= tolerance.z;
}

}  // namespace engine
