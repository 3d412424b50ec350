#pragma once
// Rays through the physics world, as Bullet's own ray test but with boxes and spheres (alone
// or in compounds) met exactly and at once; other shapes go to Bullet's test, capsules only
// when the segment passes near them. Bullet casts a point against a convex shape by
// iteration, which costs a city full of boxes dear and stops a few centimetres short on large
// ones. A ray that starts inside a box or a sphere does not meet it, as the game's queries
// expect.

#include <optional>

#include "engine/physics/BulletHeaders.hpp"

namespace engine {

class RayTest {
public:
    struct Hit {
        btScalar fraction;  // along the segment, 0 at `from`, 1 at `to`
        btVector3 normal;   // in world space
    };

    static std::optional<Hit> against_box(const btVector3& from, const btVector3& to,
                                          const btTransform& pose, const btVector3& half_extents);
    static std::optional<Hit> against_sphere(const btVector3& from, const btVector3& to,
                                             const btVector3& centre, btScalar radius);

    // Reports every shape the segment meets to `results`, as btCollisionWorld::rayTest does.
    static void run(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& results);
};

}  // namespace engine
