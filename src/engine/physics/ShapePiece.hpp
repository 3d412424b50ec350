#pragma once
// One Bullet shape of a collider, placed relative to its object's origin with the object's
// scale already applied. Physics sources only.

#include <memory>

#include "engine/physics/BulletHeaders.hpp"

namespace engine {

struct ShapePiece {
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity();
    std::shared_ptr<const void> keep_alive;  // data the shape borrows, such as a baked mesh
};

}  // namespace engine
