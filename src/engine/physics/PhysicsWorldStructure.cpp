// The physics world's structure: registering and dropping colliders and bodies, deciding
// where each collider goes (alone, in its body's compound, or nowhere), the poll that notices
// what the game changed unannounced, and the tags each collider's hooks hear.

#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsWorldImpl.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

namespace {

// Unity's sleep threshold (mass-normalised kinetic energy 0.005) as speeds.
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.1f;

// Tags past the 63rd share the last bit, which then stands for all of them.
constexpr int kLastTagBit = 63;

}  // namespace

std::uint64_t PhysicsWorld::Impl::tag_bit(const std::string& tag) {
    auto it = tag_bits.find(tag);
    if (it == tag_bits.end()) {
        int bit = std::min(static_cast<int>(tag_bits.size()), kLastTagBit);
        it = tag_bits.emplace(tag, bit).first;
    }
    return std::uint64_t{1} << it->second;
}

// What the entry's receivers hear: nothing without a contact hook, else its heard tags.
std::uint64_t PhysicsWorld::Impl::hears_of(const Entry& e) {
    GameObject* body_object = e.host ? e.host->object : nullptr;
    if (!e.object->hears_contacts() && (body_object == nullptr || !body_object->hears_contacts()))
        return 0;
    const std::vector<std::string>& heard = e.collider->heard_tags();
    if (heard.empty()) return kAllTags;
    std::uint64_t mask = 0;
    for (const std::string& tag : heard) mask |= tag_bit(tag);
    return mask;
}

// Refreshes the entry's tag and hearing; true when they changed.
bool PhysicsWorld::Impl::update_hearing(Entry& e) {
    std::uint64_t bit = tag_bit(e.object->tag());
    std::uint64_t hears = hears_of(e);
    if (bit == e.tag_bit && hears == e.hears) return false;
    e.tag_bit = bit;
    e.hears = hears;
    return true;
}

void PhysicsWorld::Impl::update_body_hearing(Body& b) {
    b.tag_bits = 0;
    b.hears = 0;
    for (const Entry* e : b.members) {
        b.tag_bits |= e->tag_bit;
        b.hears |= e->hears;
    }
}

// The broadphase filter only runs when a pair is made: an object whose hearing changed
// goes through it again.
void PhysicsWorld::Impl::refilter(btCollisionObject& o) {
    if (auto* body = btRigidBody::upcast(&o)) {
        world.removeRigidBody(body);
        world.addRigidBody(body, kAllGroups, kAllGroups);
    } else {
        world.removeCollisionObject(&o);
        world.addCollisionObject(&o, kAllGroups, kAllGroups);
    }
}

// Layer rules changed: every object meets the broadphase filter again.
void PhysicsWorld::Impl::refilter() {
    for (const auto& b : bodies) {
        if (!b->in_bullet) continue;
        world.removeRigidBody(b->body.get());
        world.addRigidBody(b->body.get(), kAllGroups, kAllGroups);
    }
    for (const auto& e : entries) {
        if (!e->bt) continue;
        world.removeCollisionObject(e->bt.get());
        world.addCollisionObject(e->bt.get(), kAllGroups, kAllGroups);
    }
}

PhysicsWorld::Impl::Body* PhysicsWorld::Impl::host_of(GameObject* object) const {
    for (GameObject* o = object; o != nullptr; o = o->parent()) {
        if (auto it = body_of_object.find(o); it != body_of_object.end()) return it->second;
    }
    return nullptr;
}

void PhysicsWorld::Impl::place_entry(Entry& e, Entry::Place place) {
    e.place = place;
    standalone_valid = false;
}

// The standalone colliders in id order, as the moving passes visit them.
const std::vector<PhysicsWorld::Impl::Entry*>& PhysicsWorld::Impl::standalone_entries() {
    if (standalone_valid) return standalone;
    standalone.clear();
    for (const auto& e : entries) {
        if (e->place == Entry::Place::Standalone) standalone.push_back(e.get());
    }
    standalone_valid = true;
    return standalone;
}

void PhysicsWorld::Impl::detach(Entry& e) {
    if (e.place == Entry::Place::Standalone) remove_standalone(e);
    if (e.place == Entry::Place::Compound && e.host != nullptr) {
        e.host->dirty = true;
        std::replace(e.host->child_owner.begin(), e.host->child_owner.end(), &e,
                     static_cast<Entry*>(nullptr));
        std::erase(e.host->members, &e);
        dirty = true;
    }
    place_entry(e, Entry::Place::None);
}

// Brings the Bullet side in line with the registered colliders and bodies.
void PhysicsWorld::Impl::ensure() {
    if (!dirty) return;
    dirty = false;
    for (const auto& entry : entries) {
        Entry& e = *entry;
        Body* host = host_of(e.object);
        int layer = e.object->layer() & 31;
        if (!e.dirty && host == e.host && layer == e.layer) continue;
        detach(e);
        e.host = host;
        e.layer = layer;
        e.trigger = e.collider->is_trigger();
        e.dirty = false;
        update_hearing(e);
        bool concave = e.collider->is_concave();
        if (host != nullptr && !e.trigger && !concave) {
            place_entry(e, Entry::Place::Compound);
            host->dirty = true;
        } else if (host != nullptr && concave && host->dynamic()) {
            place_entry(e, Entry::Place::Ignored);
            if (!e.warned) {
                Log::write("Physics: the mesh collider on '" + e.object->path() +
                           "' rides a dynamic body and is ignored");
                e.warned = true;
            }
        } else {
            build_standalone(e);
        }
    }
    std::unordered_map<Body*, std::vector<Entry*>> members;
    for (const auto& e : entries) {
        if (e->place == Entry::Place::Compound && e->host->dirty) {
            members[e->host].push_back(e.get());
        }
    }
    for (const auto& b : bodies) {
        if (b->dirty) rebuild_body(*b, members[b.get()]);
    }
}

// Takes a body out; its colliders fall back to static until the next ensure(). `component`
// is null when it died unannounced.
void PhysicsWorld::Impl::drop_body(Body& b, RigidBody* component) {
    if (component != nullptr) {
        bool kinematic = component->kinematic_;
        component->velocity_ =
            kinematic ? glm::vec3(0.0f) : to_glm(b.body->getLinearVelocity());
        component->angular_velocity_ =
            kinematic ? glm::vec3(0.0f) : to_glm(b.body->getAngularVelocity());
        component->has_move_position_ = component->has_move_rotation_ = false;
        component->body_ = nullptr;
        component->physics_id_ = 0;
    }
    if (b.in_bullet) {
        wake_touching(b.body.get());
        world.removeRigidBody(b.body.get());
        b.in_bullet = false;
    }
    for (const auto& e : entries) {
        if (e->host != &b) continue;
        if (e->place == Entry::Place::Standalone) remove_standalone(*e);
        place_entry(*e, Entry::Place::None);
        e->host = nullptr;
        e->dirty = true;
    }
    body_of_object.erase(b.object);
    repoll = true;
    dirty = true;
    by_depth_valid = false;
    bodies.erase(b.id);
}

void PhysicsWorld::Impl::drop_entry(std::uint64_t id) {
    Entry* e = entries.find(id);
    if (e == nullptr) return;
    detach(*e);
    tracker.forget_collider(id);
    entries.erase(id);
    standalone_valid = false;
    repoll = true;
}

// Components leave through on_disable; this only guards against one that died unannounced.
void PhysicsWorld::Impl::prune() {
    std::vector<std::uint64_t> dead;
    for (const auto& b : bodies) {
        if (!b->ref.alive()) dead.push_back(b->id);
    }
    for (std::uint64_t id : dead) drop_body(*bodies.find(id), nullptr);
    dead.clear();
    for (const auto& e : entries) {
        if (!e->ref.alive()) dead.push_back(e->id);
    }
    for (std::uint64_t id : dead) drop_entry(id);
}

// Notices what the game changed without telling us: reparenting, layers, tags, hooks.
// The scene counts such changes; after none there is nothing to notice.
void PhysicsWorld::Impl::poll() {
    const std::uint64_t structure = owner.scene_.structure_version();
    if (structure == polled_structure && !repoll) return;
    polled_structure = structure;
    repoll = false;
    prune();
    for (const auto& e : entries) {
        if (host_of(e->object) != e->host || (e->object->layer() & 31) != e->layer) {
            e->dirty = true;
            dirty = true;
            continue;
        }
        if (e->place == Entry::Place::None || !update_hearing(*e)) continue;
        if (e->place == Entry::Place::Standalone && e->bt) refilter(*e->bt);
        if (e->place == Entry::Place::Compound && e->host->in_bullet) {
            update_body_hearing(*e->host);
            refilter(*e->host->body);
        }
    }
}

void PhysicsWorld::add_collider(Collider& collider) {
    if (collider.physics_id_ != 0) return;
    auto e = std::make_unique<Impl::Entry>();
    e->id = impl_->next_id++;
    e->ref = Ref(collider);
    e->collider = &collider;
    e->object = &collider.game_object();
    collider.physics_id_ = e->id;
    impl_->entries.add(std::move(e));
    impl_->dirty = true;
    impl_->repoll = true;
}

void PhysicsWorld::remove_collider(Collider& collider) {
    std::uint64_t id = collider.physics_id_;
    collider.physics_id_ = 0;
    impl_->drop_entry(id);
}

void PhysicsWorld::collider_changed(Collider& collider) {
    Impl::Entry* e = impl_->entries.find(collider.physics_id_);
    if (e == nullptr) return;
    e->dirty = true;
    impl_->dirty = true;
}

void PhysicsWorld::hearing_changed() { impl_->repoll = true; }

void PhysicsWorld::add_body(RigidBody& body) {
    if (body.physics_id_ != 0) return;
    GameObject& object = body.game_object();
    if (impl_->body_of_object.contains(&object)) {
        Log::write("Physics: '" + object.path() + "' has a second RigidBody; it is ignored");
        return;
    }
    auto b = std::make_unique<Impl::Body>();
    b->id = impl_->next_id++;
    b->ref = Ref(body);
    b->component = &body;
    b->object = &object;
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, b->compound.get());
    info.m_linearSleepingThreshold = kSleepLinearSpeed;
    info.m_angularSleepingThreshold = kSleepAngularSpeed;
    b->body = std::make_unique<btRigidBody>(info);
    b->synced_position = object.transform().position();
    b->synced_rotation = object.transform().rotation();
    btTransform pose = to_bt(b->synced_position, b->synced_rotation);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->body->setUserIndex(kBodyPart);
    b->body->setUserIndex2(static_cast<int>(b->id));
    b->body->setUserPointer(b.get());
    impl_->apply_settings(*b);
    if (!body.kinematic_) {
        b->body->setLinearVelocity(to_bt(body.velocity_));
        b->body->setAngularVelocity(to_bt(body.angular_velocity_));
    }
    impl_->world.addRigidBody(b->body.get(), kAllGroups, kAllGroups);
    b->in_bullet = true;
    body.body_ = b->body.get();
    body.physics_id_ = b->id;
    impl_->body_of_object.emplace(&object, b.get());
    impl_->bodies.add(std::move(b));
    impl_->by_depth_valid = false;
    impl_->dirty = true;
    impl_->repoll = true;
}

void PhysicsWorld::remove_body(RigidBody& body) {
    if (Impl::Body* b = impl_->bodies.find(body.physics_id_)) impl_->drop_body(*b, &body);
}

void PhysicsWorld::body_changed(RigidBody& body) {
    Impl::Body* found = impl_->bodies.find(body.physics_id_);
    if (found == nullptr) return;
    Impl::Body& b = *found;
    if (b.kinematic_applied != body.kinematic_) {
        // Bullet sorts bodies into static and moving when they are added: add it again.
        if (b.in_bullet) impl_->world.removeRigidBody(b.body.get());
        b.body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b.body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        impl_->apply_settings(b);
        impl_->world.addRigidBody(b.body.get(), kAllGroups, kAllGroups);
        b.in_bullet = true;
        // Meshes may ride a kinematic body but not a dynamic one.
        for (const auto& e : impl_->entries) {
            if (e->host == &b) e->dirty = true;
        }
        impl_->dirty = true;
    } else {
        impl_->apply_settings(b);
    }
    b.body->activate(true);
}

}  // namespace engine
