#include "engine/physics/RayTest.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

bool exact(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

bool capsule(const btCollisionShape& shape) {
    return shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
}

// Compounds whose children this walk takes apart itself: boxes and spheres met exactly,
// capsules left to Bullet once the segment passes near them. The answer is kept in the
// compound's second user index (which nothing else uses) with the revision it holds for, as
// the city's compound of dozens of blocks is asked by nearly every ray.
bool walkable(const btCompoundShape& compound) {
    const int revision = compound.getUpdateRevision();
    const int kept = compound.getUserIndex2();
    if (kept >= 0 && kept >> 1 == revision) return (kept & 1) != 0;
    bool all = true;
    for (int i = 0; i < compound.getNumChildShapes() && all; ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        all = exact(child) || capsule(child);
    }
    if (revision >= 0 && revision < (1 << 29))
        const_cast<btCompoundShape&>(compound).setUserIndex2(revision << 1 | int{all});
    return all;
}

// The shortest distance between the segments a0-a1 and b0-b1.
btScalar segment_distance(const btVector3& a0, const btVector3& a1, const btVector3& b0,
                          const btVector3& b1) {
    // Closest points of the two segments, worked out in double so that long rays past short
    // capsules keep their precision.
    const auto d = [](const btVector3& v) { return std::array<double, 3>{v.x(), v.y(), v.z()}; };
    const auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    };
    const auto p = d(a0), q = d(b0);
    std::array<double, 3> u{}, v{}, w{};
    for (int k = 0; k < 3; ++k) {
        u[k] = double(a1[k]) - p[k];
        v[k] = double(b1[k]) - q[k];
        w[k] = p[k] - q[k];
    }
    const double uu = dot(u, u), vv = dot(v, v), uv = dot(u, v), uw = dot(u, w), vw = dot(v, w);
    double s = 0, t = 0;
    if (uu <= 1e-18 && vv <= 1e-18) {
        // both points
    } else if (uu <= 1e-18) {
        t = std::clamp(vw / vv, 0.0, 1.0);
    } else if (vv <= 1e-18) {
        s = std::clamp(-uw / uu, 0.0, 1.0);
    } else {
        const double denominator = uu * vv - uv * uv;
        s = denominator > 1e-18 ? std::clamp((uv * vw - vv * uw) / denominator, 0.0, 1.0) : 0.0;
        t = (uv * s + vw) / vv;
        if (t < 0) {
            t = 0;
            s = std::clamp(-uw / uu, 0.0, 1.0);
        } else if (t > 1) {
            t = 1;
            s = std::clamp((uv - uw) / uu, 0.0, 1.0);
        }
    }
    double gap = 0;
    for (int k = 0; k < 3; ++k) {
        const double e = w[k] + s * u[k] - t * v[k];
        gap += e * e;
    }
    return btScalar(std::sqrt(gap));
}

// Bullet's capsule is its axis grown by the radius. Its point cast counts a segment that comes
// within a centimetre of the surface, and never meets the capsule from inside: the cast only
// moves along the segment towards a surface ahead of it, which a point inside never has, and
// so it ends without a normal and reports nothing. Segments that pass clear of the capsule or
// start inside it, both beyond this allowance, cannot be met and are left out.
constexpr btScalar kCapsuleAllowance = btScalar(0.02);

bool cannot_meet(const btVector3& from, const btVector3& to, const btCapsuleShape& shape,
                 const btTransform& pose, const btCollisionWorld::RayResultCallback& results) {
    // Bullet's other caster, asked for by a flag, is not the one this reasoning is about.
    if (results.m_flags & btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest) return false;
    btVector3 axis(0, 0, 0);
    axis[shape.getUpAxis()] = shape.getHalfHeight();
    const btVector3 top = pose * axis, bottom = pose * -axis;
    const btScalar radius = shape.getRadius();
    return segment_distance(from, to, bottom, top) > radius + kCapsuleAllowance ||
           segment_distance(from, from, bottom, top) < radius - kCapsuleAllowance;
}

std::optional<RayTest::Hit> against(const btVector3& from, const btVector3& to,
                                    const btCollisionShape& shape, const btTransform& pose) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        return RayTest::against_box(from, to, pose,
                                    static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
    }
    return RayTest::against_sphere(from, to, pose.getOrigin(),
                                   static_cast<const btSphereShape&>(shape).getRadius());
}

// Farther than this past the nearest hit so far, nothing can be nearer: above what rounding and
// Bullet's convex casts (which stop within a centimetre of a surface) can take off a distance.
constexpr btScalar kBeyondNearest = btScalar(0.05);

// A segment's walk through a tree of boxes, in the order of Bullet's own ray walks (the second
// child's subtree first), with a reach that `reach()` may shorten as hits come in: boxes that
// start beyond it are left out, as nothing in them could be nearer than what was found.
class TreeWalk {
public:
    TreeWalk(const btVector3& from, const btVector3& to) : from_(from) {
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            inverse_[axis] =
                direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
            signs_[axis] = inverse_[axis] < btScalar(0);
        }
        length_ = direction.dot(to - from);
    }
    TreeWalk(const btVector3& from, const btVector3& inverse, const unsigned signs[3],
             btScalar length)
        : from_(from), inverse_(inverse), length_(length) {
        for (int axis = 0; axis < 3; ++axis) signs_[axis] = signs[axis];
    }

    // The reach along the segment for `fraction` of it found nearest so far.
    btScalar reach(btScalar fraction) const {
        return std::min(length_, fraction * length_ + kBeyondNearest);
    }

    // `leaf(node)` for each leaf met; `nearest()` is the fraction of the nearest hit so far.
    template <typename Leaf, typename Nearest>
    void run(const btDbvtNode* root, Leaf&& leaf, Nearest&& nearest) {
        if (root == nullptr) return;
        std::array<const btDbvtNode*, 128> fixed;
        std::vector<const btDbvtNode*> grown;  // for trees deeper than the fixed stack allows
        const btDbvtNode** stack = fixed.data();
        std::size_t capacity = fixed.size(), depth = 0;
        stack[depth++] = root;
        do {
            const btDbvtNode* node = stack[--depth];
            const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
            btScalar enter = 1;
            if (!btRayAabb2(from_, inverse_, signs_, bounds, enter, 0, reach(nearest()))) continue;
            if (!node->isinternal()) {
                leaf(node);
                continue;
            }
            if (depth + 2 > capacity) {
                std::vector<const btDbvtNode*> larger(stack, stack + depth);
                larger.resize(capacity * 2);
                grown.swap(larger);
                stack = grown.data();
                capacity = grown.size();
            }
            stack[depth++] = node->childs[0];
            stack[depth++] = node->childs[1];
        } while (depth > 0);
    }

private:
    btVector3 from_;
    btVector3 inverse_;
    unsigned signs_[3] = {0, 0, 0};
    btScalar length_ = 0;
};

// Passes a compound child's hits on named as Bullet names them: the child as the "triangle
// index" of part -1.
struct ChildResults : btCollisionWorld::RayResultCallback {
    ChildResults(int child, btCollisionWorld::RayResultCallback& results)
        : child(child), results(results) {
        m_closestHitFraction = results.m_closestHitFraction;
        m_flags = results.m_flags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return results.needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normal_in_world) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        if (hit.m_localShapeInfo == nullptr) hit.m_localShapeInfo = &info;
        const btScalar answer = results.addSingleResult(hit, normal_in_world);
        m_closestHitFraction = results.m_closestHitFraction;
        return answer;
    }

    int child;
    btCollisionWorld::RayResultCallback& results;
};

// Walks the broadphase along the segment, as Bullet's world does.
struct BroadphaseWalk : btBroadphaseRayCallback {
    BroadphaseWalk(const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& results)
        : from(from), to(to), results(results) {
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] =
                direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
        }
        m_signs[0] = m_rayDirectionInverse[0] < 0.0;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0;
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (results.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (results.needsCollision(object->getBroadphaseHandle())) test(*object);
        return true;
    }

    // Both of the broadphase's trees, moving then resting, as its own ray test goes.
    void run(btBroadphaseInterface& broadphase) {
        auto* dbvt = dynamic_cast<btDbvtBroadphase*>(&broadphase);
        if (dbvt == nullptr) {
            broadphase.rayTest(from, to, *this);
            return;
        }
        TreeWalk walk(from, m_rayDirectionInverse, m_signs, m_lambda_max);
        auto leaf = [this](const btDbvtNode* node) {
            process(static_cast<const btBroadphaseProxy*>(node->data));
        };
        auto nearest = [this] { return results.m_closestHitFraction; };
        walk.run(dbvt->m_sets[0].m_root, leaf, nearest);
        walk.run(dbvt->m_sets[1].m_root, leaf, nearest);
    }

    void test(const btCollisionObject& object) {
        const btCollisionShape& shape = *object.getCollisionShape();
        const btTransform& pose = object.getWorldTransform();
        if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
            walkable(static_cast<const btCompoundShape&>(shape))) {
            test_children(object, static_cast<const btCompoundShape&>(shape), pose);
            return;
        }
        if (exact(shape)) {
            if (auto hit = against(from, to, shape, pose)) report(object, -1, *hit);
            return;
        }
        if (capsule(shape) &&
            cannot_meet(from, to, static_cast<const btCapsuleShape&>(shape), pose, results))
            return;
        btCollisionWorld::rayTestSingle(start(), end(), const_cast<btCollisionObject*>(&object),
                                        &shape, pose, results);
    }

    btTransform start() const { return btTransform(btMatrix3x3::getIdentity(), from); }
    btTransform end() const { return btTransform(btMatrix3x3::getIdentity(), to); }

    // A compound's capsule, cast by Bullet as its own compound walk casts a child.
    void test_capsule_child(const btCollisionObject& object, int child,
                            const btCapsuleShape& shape, const btTransform& pose) {
        if (cannot_meet(from, to, shape, pose, results)) return;
        const btCollisionObjectWrapper wrapper(nullptr, &shape, &object, pose, -1, child);
        ChildResults named(child, results);
        btCollisionWorld::rayTestSingleInternal(start(), end(), &wrapper, named);
    }

    // A compound's own tree of its children's boxes finds the few the segment passes.
    void test_children(const btCollisionObject& object, const btCompoundShape& compound,
                       const btTransform& pose) {
        auto test_child = [&](int i) {
            const btTransform child = pose * compound.getChildTransform(i);
            const btCollisionShape& shape = *compound.getChildShape(i);
            if (capsule(shape)) {
                test_capsule_child(object, i, static_cast<const btCapsuleShape&>(shape), child);
            } else if (auto hit = against(from, to, shape, child)) {
                report(object, i, *hit);
            }
        };
        const btDbvt* tree = compound.getDynamicAabbTree();
        if (tree == nullptr || tree->m_root == nullptr) {
            for (int i = 0; i < compound.getNumChildShapes(); ++i) test_child(i);
            return;
        }
        const btTransform inverse = pose.inverse();
        TreeWalk walk(inverse * from, inverse * to);
        walk.run(
            tree->m_root, [&](const btDbvtNode* leaf) { test_child(leaf->dataAsInt); },
            [this] { return results.m_closestHitFraction; });
    }

    // Bullet's compound rays name the child as a "triangle index", part -1.
    void report(const btCollisionObject& object, int child, const RayTest::Hit& hit) {
        if (!(hit.fraction < results.m_closestHitFraction)) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult result(&object, child >= 0 ? &info : nullptr, hit.normal,
                                                hit.fraction);
        results.addSingleResult(result, true);
    }

    btVector3 from, to;
    btCollisionWorld::RayResultCallback& results;
};

}  // namespace

std::optional<RayTest::Hit> RayTest::against_box(const btVector3& from, const btVector3& to,
                                                 const btTransform& pose,
                                                 const btVector3& half_extents) {
    // In the box's own frame, the slabs between its faces.
    const btVector3 origin = pose.invXform(from);
    const btVector3 direction = pose.getBasis().transpose() * (to - from);
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int face = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar o = origin[axis], d = direction[axis], h = half_extents[axis];
        if (std::abs(d) < btScalar(1e-12)) {
            if (o < -h || o > h) return std::nullopt;
            continue;
        }
        btScalar near = (-h - o) / d, far = (h - o) / d;
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            face = axis;
        }
        leave = std::min(leave, far);
        if (enter > leave) return std::nullopt;
    }
    // Starting inside (no face crossed on the way in) or beyond the segment: no hit.
    if (face < 0 || enter < 0 || enter > 1) return std::nullopt;
    btVector3 normal(0, 0, 0);
    normal[face] = direction[face] > 0 ? -1 : 1;
    return Hit{enter, pose.getBasis() * normal};
}

std::optional<RayTest::Hit> RayTest::against_sphere(const btVector3& from, const btVector3& to,
                                                    const btVector3& centre, btScalar radius) {
    const btVector3 d = to - from;
    const btVector3 o = from - centre;
    const btScalar a = d.dot(d);
    const btScalar c = o.dot(o) - radius * radius;
    if (!(a > 0) || c < 0) return std::nullopt;  // no segment, or starting inside
    const btScalar b = o.dot(d);
    const btScalar discriminant = b * b - a * c;
    if (discriminant < 0) return std::nullopt;
    const btScalar t = (-b - std::sqrt(discriminant)) / a;
    if (t < 0 || t > 1) return std::nullopt;
    btVector3 normal = o + d * t;
    normal.normalize();
    return Hit{t, normal};
}

void RayTest::run(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& results) {
    BroadphaseWalk walk(from, to, results);
    walk.run(*world.getBroadphase());
}

}  // namespace engine
