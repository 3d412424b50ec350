// The physics world's transforms: what the game moved is pulled into Bullet before each step
// (bodies, the colliders riding them, standalone colliders) and the poses of dynamic bodies
// are pushed back to their transforms after it.

#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"
#include "engine/physics/PoseMath.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

// The collider's object relative to its body's pose (scale included).
glm::mat4 PhysicsWorld::Impl::relative_matrix(const Entry& e, const Body& b,
                                              const glm::mat4& body_inverse) const {
    if (e.object == b.object) {
        return glm::scale(glm::mat4(1.0f), scale_of(e.object->transform().world_matrix()));
    }
    return matrix_product(body_inverse, e.object->transform().world_matrix());
}

glm::mat4 PhysicsWorld::Impl::body_inverse(const Body& b) const {
    return inverse_of(pose_matrix(b.synced_position, b.synced_rotation));
}

// Takes in what the game did to the body's transform since the last step.
void PhysicsWorld::Impl::pull_body(Body& b) {
    RigidBody& c = *b.component;
    Transform& t = b.object->transform();
    if (c.has_move_position_) t.set_position(c.move_position_);
    if (c.has_move_rotation_) t.set_rotation(c.move_rotation_);
    c.has_move_position_ = c.has_move_rotation_ = false;
    if (t.version() == b.synced_version) return;
    b.synced_version = t.version();
    glm::vec3 position = t.position();
    glm::quat rotation = t.rotation();
    if (position == b.synced_position && rotation == b.synced_rotation) return;
    if (b.in_bullet) wake_touching_later(b.body.get());  // what rests on it may lose its support
    btTransform pose = to_bt(position, rotation);
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its previous pose there, from which Bullet derives its sweep
    // velocity; a teleported dynamic body starts afresh.
    if (b.dynamic()) {
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
    }
    b.synced_position = position;
    b.synced_rotation = rotation;
    if (b.in_bullet) refresh_aabb(*b.body);
}

// Bullet refreshes the boxes of awake objects again as its step begins; for what cannot
// move in the step that would give the same box twice, so its pass leaves those out.
void PhysicsWorld::Impl::refresh_aabb(btCollisionObject& o) {
    world.updateSingleAabb(&o);
    if (stepping && o.isStaticOrKinematicObject()) world.refreshed(o);
}

void PhysicsWorld::Impl::pull_bodies() {
    for (const auto& b : bodies) pull_body(*b);
    wake_pending();
}

// Whether the body or a collider riding it moved since its children were last placed.
bool PhysicsWorld::Impl::members_moved(const Body& b) {
    if (b.object->transform().version() != b.compound_version) return true;
    return std::any_of(b.members.begin(), b.members.end(), [](const Entry* e) {
        return e->object->transform().version() != e->synced_version;
    });
}

void PhysicsWorld::Impl::pull_compound_children() {
    bool rebuild = false;
    for (const auto& b : bodies) {
        if (b->members.empty() || !members_moved(*b)) continue;
        b->compound_version = b->object->transform().version();
        // Colliders on the body's own object need only its scale, not its inverse.
        glm::mat4 inverse(1.0f);
        if (std::any_of(b->members.begin(), b->members.end(),
                        [&](const Entry* e) { return e->object != b->object; })) {
            inverse = body_inverse(*b);
        }
        bool moved = false;
        for (Entry* e : b->members) {
            e->synced_version = e->object->transform().version();
            glm::mat4 rel = relative_matrix(*e, *b, inverse);
            if (rel == e->synced) continue;
            Pose pose = e->object == b->object ? decompose_scaling(rel) : decompose(rel);
            if (!same_scale(pose.scale, e->built_scale)) {
                b->dirty = true;
                rebuild = true;
                continue;
            }
            e->synced = rel;
            btTransform at = to_bt(pose.position, pose.rotation);
            for (std::size_t k = e->first_child; k < e->first_child + e->child_count; ++k) {
                b->compound->updateChildTransform(static_cast<int>(k), at * b->pieces[k].local,
                                                  false);
            }
            moved = true;
        }
        if (moved) {
            b->compound->recalculateLocalAabb();
            if (b->in_bullet) refresh_aabb(*b->body);
        }
    }
    if (rebuild) {
        dirty = true;
        ensure();
    }
}

// Places standalone colliders where their objects are; `riders_only` limits it to those
// that move with a body.
void PhysicsWorld::Impl::pull_standalone(bool riders_only) {
    // A collider rebuilt on the way stays in the list it was met in.
    for (Entry* entry : standalone_entries()) {
        Entry& e = *entry;
        if (e.place != Entry::Place::Standalone || (riders_only && e.host == nullptr)) continue;
        const std::uint64_t version = e.object->transform().version();
        if (version == e.synced_version) continue;
        glm::mat4 world_matrix = e.object->transform().world_matrix();
        e.synced_version = version;
        if (world_matrix == e.synced) continue;
        // A move without a turn or a new scale keeps the last rotation (and a scale that
        // still fits its shape); decompose() reads them off the first three columns alone.
        const bool shifted = e.bt && world_matrix[0] == e.synced[0] &&
                             world_matrix[1] == e.synced[1] && world_matrix[2] == e.synced[2];
        Pose pose;
        if (shifted) {
            pose.position = glm::vec3(world_matrix[3]);
            pose.rotation = e.synced_rotation;
            pose.scale = e.built_scale;
        } else {
            pose = decompose(world_matrix);
        }
        if (e.bt) wake_touching_later(e.bt.get());  // what rests on it may lose its support
        if (e.host == nullptr && !e.moving) {
            e.moving = true;  // Bullet wakes what a kinematic object touches
            if (e.bt) {
                e.bt->setCollisionFlags(
                    (e.bt->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                    btCollisionObject::CF_KINEMATIC_OBJECT);
                e.bt->forceActivationState(DISABLE_DEACTIVATION);
            }
        }
        if (!same_scale(pose.scale, e.built_scale) || !e.bt) {
            wake_pending();  // while its contacts are still there
            detach(e);
            build_standalone(e);
            continue;
        }
        e.bt->setWorldTransform(to_bt(pose.position, pose.rotation) * e.offset);
        refresh_aabb(*e.bt);
        e.synced = world_matrix;
        e.synced_rotation = pose.rotation;
    }
    wake_pending();
}

// Every body, those nested deeper after those above them and equal depths in id order;
// made again only when bodies come or go or the scene's hierarchy changed.
const std::vector<std::pair<int, PhysicsWorld::Impl::Body*>>&
PhysicsWorld::Impl::bodies_by_depth() {
    const std::uint64_t structure = owner.scene_.structure_version();
    if (by_depth_valid && structure == by_depth_structure) return by_depth;
    by_depth.clear();
    for (const auto& b : bodies) {
        int depth = 0;
        for (GameObject* o = b->object->parent(); o != nullptr; o = o->parent()) ++depth;
        by_depth.emplace_back(depth, b.get());
    }
    std::sort(by_depth.begin(), by_depth.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->id < b.second->id;
    });
    by_depth_structure = structure;
    by_depth_valid = true;
    return by_depth;
}

void PhysicsWorld::Impl::push_bodies() {
    // World poses go down the hierarchy: a body nested under another is written after it.
    for (const auto& [depth, b] : bodies_by_depth()) {
        if (!b->dynamic() || !b->in_bullet) continue;
        Transform& t = b->object->transform();
        // Bullet moves only awake bodies: a sleeping one still stands where it was written
        // last, unless a parent written above carried it off.
        if (!b->body->isActive() && t.version() == b->synced_version) continue;
        const btTransform& pose = b->body->getWorldTransform();
        t.set_position(to_glm(pose.getOrigin()));
        t.set_rotation(glm::normalize(to_glm(pose.getRotation())));
        // What the transform now answers, so that only the game's own moves teleport.
        b->synced_position = t.position();
        b->synced_rotation = t.rotation();
        b->synced_version = t.version();
        if (b->body->isActive()) world.updateSingleAabb(b->body.get());
    }
}

void PhysicsWorld::Impl::sync() {
    poll();
    ensure();
    pull_bodies();
    pull_compound_children();
    pull_standalone(false);
}

void PhysicsWorld::sync_transforms() { impl_->sync(); }

}  // namespace engine
