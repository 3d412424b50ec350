#pragma once
// A node of the scene: name, tag, own active flag, parent and ordered children, a transform
// and the components it owns. Active in the hierarchy means its own flag and every
// ancestor's are set.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class Scene;

class GameObject : public Tracked {
public:
    GameObject(Scene& scene, std::string name, std::uint64_t order);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    // A layer from 0 to 31, for physics masks.
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);
    bool destroy_pending() const { return destroy_pending_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    // Looks a descendant up by "name" or "a/b/c" relative to this object.
    GameObject* find(std::string_view path) const;
    // Reparents, keeping the world placement when `keep_world` is set.
    void set_parent(GameObject* parent, bool keep_world = true);
    std::string path() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    std::uint64_t order() const { return order_; }

    template <typename T, typename... Args>
    T& add_component(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component), hook_mask_of<T>());
        return ref;
    }
    template <typename T>
    T* get_component() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        }
        return out;
    }
    // This object first, then its descendants depth first; inactive ones when asked.
    template <typename T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (GameObject* c : children_) {
            if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) return;
        for (T* t : get_components<T>()) out.push_back(t);
        for (GameObject* c : children_) c->get_components_in_children<T>(out, include_inactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether a component of this object has a trigger or collision hook.
    bool hears_contacts() const;

private:
    friend class Scene;
    friend class Component;

    void attach(std::unique_ptr<Component> component, std::uint8_t hooks);
    // Lifecycle walks of the subtree when its activity in the hierarchy changes.
    void activate_tree();
    void deactivate_tree();
    // Wakes and enables this object's own components, in add order.
    void activate_components();
    void remove_child(GameObject* child);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroy_pending_ = false;
    bool built_ = false;  // scene building has finished for this object
    std::uint64_t order_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
