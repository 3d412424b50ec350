/*
 * Keeps a node's place in the tree, its activity and its components' lifecycle in step.
 * set_active(), set_parent() and attach() change the node's own state first, then wake or stop
 * what that affects, telling the scene through component_live() and component_dead(). On an object
 * not yet built, or while the scene unloads, they run no hooks. Hooks run in the middle of these
 * walks and may change the tree, so the loops go by index and test the state again.
 */
#include "engine/core/GameObject.hpp"

#include <algorithm>

#include "engine/core/Scene.hpp"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, std::uint64_t order)
    : scene_(&scene), name_(std::move(name)), order_(order), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    // The index is handed only the object, so the old tag must still be in place here and the new
    // one before tag_added().
    scene_->index_.tag_removed(*this);
    tag_ = std::move(tag);
    if (!destroy_pending_) scene_->index_.tag_added(*this);
    scene_->structure_changed();
}

void GameObject::set_layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    scene_->structure_changed();
}

bool GameObject::hears_contacts() const {
    return std::any_of(components_.begin(), components_.end(), [](const auto& c) {
        return (c->hooks_ & kHookContact) != 0 && !c->destroyed_;
    });
}

bool GameObject::active_in_hierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

void GameObject::set_active(bool active) {
    if (active_ == active) return;
    // Under an inactive parent the flag is recorded but no hook runs; activate_tree() reaches this
    // object when the parent becomes active.
    bool parent_active = parent_ == nullptr || parent_->active_in_hierarchy();
    active_ = active;
    if (!parent_active || !built_ || destroy_pending_ || scene_->unloading_) return;
    if (active) {
        activate_tree();
    } else {
        deactivate_tree();
    }
}

// Pre-order: the object's components wake and enable, then its children in order. A hook
// may change the tree under us, so every step re-checks what it is about to visit.
void GameObject::activate_tree() {
    if (!active_in_hierarchy() || destroy_pending_) return;
    activate_components();
    // A component woken just above may have switched this object off; its children must then stay
    // asleep.
    if (!active_in_hierarchy()) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i];
        if (child->active_ && child->built_) child->activate_tree();
    }
}

void GameObject::activate_components() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!active_in_hierarchy() || destroy_pending_) return;
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            // Set before the call, so a nested walk started from inside awake() can't wake the
            // component a second time.
            c.awoken_ = true;
            c.awake();
        }
        if (c.enabled_ && !c.live_ && active_in_hierarchy()) scene_->component_live(c);
    }
}

void GameObject::deactivate_tree() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.live_) {
            scene_->component_dead(c, true);
        } else {
            // A disabled component keeps its sequences only while its object stays active.
            c.stop_all_sequences();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i];
        // A child whose own flag is off was inactive already, and so was everything below it.
        if (child->active_) child->deactivate_tree();
    }
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    // Each pass consumes one part: "a/b" looks for child "a", then for "b" under it. Only the
    // first matching child is followed, with no return to a later one of the same name. An empty
    // path yields this object.
    while (!path.empty() && at != nullptr) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_) {
            if (c->name_ == part && !c->destroy_pending_) {
                next = c;
                break;
            }
        }
        at = next;
    }
    return const_cast<GameObject*>(at);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    bool was_active = active_in_hierarchy();
    // Read only when kept: a new object goes under its parent without working them out.
    glm::vec3 world_pos(0.0f);
    glm::quat world_rot(1.0f, 0.0f, 0.0f, 0.0f);
    if (keep_world) {
        // World placement is read under the old parent and written back under the new one, so the
        // reads must precede the move. Only position and rotation are restored.
        world_pos = transform_.position();
        world_rot = transform_.rotation();
    }
    if (parent_ != nullptr) parent_->remove_child(this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    scene_->structure_changed();
    transform_.parent_changed();
    if (keep_world) {
        transform_.set_position(world_pos);
        transform_.set_rotation(world_rot);
    }
    bool now_active = active_in_hierarchy();
    // Hooks run only if the move changed activity in the hierarchy; going from one active parent
    // to another wakes and stops nothing.
    if (!built_ || scene_->unloading_ || was_active == now_active) return;
    if (now_active) {
        activate_tree();
    } else {
        deactivate_tree();
    }
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::remove_child(GameObject* child) { std::erase(children_, child); }

void GameObject::attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
    Component& c = *component;
    c.object_ = this;
    c.hooks_ = hooks;
    c.order_ = scene_->next_component_order_++;
    components_.push_back(std::move(component));
    scene_->structure_changed();
    scene_->index_.component_added(c);
    // A component added to an unbuilt or inactive object is only stored here;
    // activate_components() wakes it later.
    if (built_ && !destroy_pending_ && !scene_->unloading_ && active_in_hierarchy()) {
        c.awoken_ = true;
        c.awake();
        // awake() may have disabled or destroyed the component, switched the object off, or
        // already brought the component live through a nested walk.
        if (c.enabled_ && !c.live_ && !c.destroyed_ && active_in_hierarchy()) {
            scene_->component_live(c);
        }
    }
}

}  // namespace engine
