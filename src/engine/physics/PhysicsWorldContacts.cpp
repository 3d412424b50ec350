// The physics world's step and its contacts: damping worked out for the step, Bullet stepped,
// and the deepest point of each pair of touching colliders reported to the hooks of both sides.

#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsDispatch.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

namespace {

// Resting contacts hover around zero separation; counting collisions from a little above it
// keeps a body at rest from entering again and again.
constexpr float kTouchSlop = 0.01f;

// Unity's drag scales the velocity by 1 / (1 + drag * dt) each step; Bullet scales it by
// (1 - damping)^dt.
float bullet_damping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

}  // namespace

glm::vec3 PhysicsWorld::Impl::velocity_of(const Entry& e) const {
    if (e.host == nullptr) return glm::vec3(0.0f);
    return to_glm(e.host->dynamic() ? e.host->velocity_before
                                    : e.host->body->getLinearVelocity());
}

bool PhysicsWorld::Impl::reports(const Entry& a, const Entry& b, bool trigger) {
    if (trigger) return a.host != nullptr || b.host != nullptr;
    auto dynamic = [](const Entry& e) {
        return e.place == Entry::Place::Compound && e.host != nullptr && e.host->dynamic();
    };
    return dynamic(a) || dynamic(b);
}

// Whether any collider of one side hears a tag of the other: a body's tags and hearing are
// those of all its colliders together, so a pair of bodies that fails this has no point
// worth a look (props piled on props, which nothing listens to).
bool PhysicsWorld::Impl::heard(const btCollisionObject* a, const btCollisionObject* b) {
    const Side sa = side_of(a), sb = side_of(b);
    return sa.ours && sb.ours && ((sa.hears & sb.tags) != 0 || (sb.hears & sa.tags) != 0);
}

// The deepest point of each pair of colliders, the first of equals.
void PhysicsWorld::Impl::collect_contacts() {
    touches.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || !heard(m->getBody0(), m->getBody1())) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Entry* a = entry_of(m->getBody0(), p.m_index0);
            Entry* b = entry_of(m->getBody1(), p.m_index1);
            if (a == nullptr || b == nullptr || a == b) continue;
            bool trigger = a->trigger || b->trigger;
            float distance = p.getDistance();
            if (trigger ? distance >= 0.0f : distance > kTouchSlop) continue;
            if (!reports(*a, *b, trigger)) continue;
            if ((a->hears & b->tag_bit) == 0 && (b->hears & a->tag_bit) == 0) continue;
            glm::vec3 normal = to_glm(p.m_normalWorldOnB);  // from b towards a
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            touches.push_back(
                {a, b, distance, touches.size(),
                 0.5f * (to_glm(p.getPositionWorldOnA()) + to_glm(p.getPositionWorldOnB())),
                 normal});
        }
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        return std::tie(x.a->id, x.b->id, x.distance, x.sequence) <
               std::tie(y.a->id, y.b->id, y.distance, y.sequence);
    });
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        if (i > 0 && touches[i - 1].a == t.a && touches[i - 1].b == t.b) continue;
        auto kind = t.a->trigger || t.b->trigger ? ContactTracker::Kind::Trigger
                                                 : ContactTracker::Kind::Collision;
        report(kind, *t.a, *t.b, t.point, t.normal_into_a);
        report(kind, *t.b, *t.a, t.point, -t.normal_into_a);
    }
}

void PhysicsWorld::Impl::report(ContactTracker::Kind kind, const Entry& self, const Entry& other,
                                const glm::vec3& point, const glm::vec3& normal) {
    ContactTracker::Contact contact{point, normal, velocity_of(other) - velocity_of(self)};
    if (self.object != other.object) {
        tracker.touch(kind, *self.object, *other.object, self.id, other.id, contact);
    }
    GameObject* body_object = self.host ? self.host->object : nullptr;
    if (body_object != nullptr && body_object != self.object && body_object != other.object) {
        tracker.touch(kind, *body_object, *other.object, self.id, other.id, contact);
    }
}

void PhysicsWorld::Impl::apply_damping(Body& b, float dt) {
    const RigidBody& c = *b.component;
    if (c.drag_ != b.damped_drag || c.angular_drag_ != b.damped_angular_drag ||
        dt != b.damped_step) {
        b.damped_drag = c.drag_;
        b.damped_angular_drag = c.angular_drag_;
        b.damped_step = dt;
        b.linear_damping = bullet_damping(c.drag_, dt);
        b.angular_damping = bullet_damping(c.angular_drag_, dt);
    }
    b.body->setDamping(b.linear_damping, b.angular_damping);
}

void PhysicsWorld::Impl::step(float dt) {
    last_step = dt;
    stepping = true;
    sync();
    stepping = false;
    for (const auto& b : bodies) {
        apply_damping(*b, dt);
        b->velocity_before = b->body->getLinearVelocity();
    }
    world.stepSimulation(dt, 0, dt);
    push_bodies();
    pull_standalone(true);
    collect_contacts();
    PhysicsDispatch::deliver(tracker.finish_step(), delivery_targets);
}

}  // namespace engine
