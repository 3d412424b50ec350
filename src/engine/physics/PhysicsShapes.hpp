#pragma once
// Small shape helpers shared by the colliders. Physics sources only.

#include <algorithm>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/physics/BulletHeaders.hpp"
#include "engine/physics/BulletMath.hpp"

namespace engine {

// The smallest extent a shape keeps, so that degenerate sizes do not break the solver.
inline constexpr float kMinShapeExtent = 1e-4f;

// A box whose collision margin never exceeds a fifth of its smallest half extent; Bullet's
// default margin would round off small boxes.
inline std::unique_ptr<btCollisionShape> make_box(const glm::vec3& half_extents) {
    glm::vec3 h = glm::max(half_extents, glm::vec3(kMinShapeExtent));
    auto box = std::make_unique<btBoxShape>(to_bt(h));
    float smallest = std::min({h.x, h.y, h.z});
    box->setMargin(std::min(box->getMargin(), 0.2f * smallest));
    return box;
}

}  // namespace engine
