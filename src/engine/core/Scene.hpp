#pragma once
// A loaded scene: owns its objects in creation order, the lists of components visited each
// frame, its running sequences and its physics world.

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/SceneIndex.hpp"
#include "engine/core/ScenePhysics.hpp"
#include "engine/core/SequenceRunner.hpp"
#include "engine/core/Template.hpp"

namespace engine {

class Engine;

class Scene {
public:
    Scene(Engine* engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    bool has_engine() const { return engine_ != nullptr; }

    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // Objects created while a build is open get their first hooks when the outermost build
    // closes, once every reference between them has been wired.
    void begin_build() { ++build_depth_; }
    void end_build();
    bool building() const { return build_depth_ > 0; }

    GameObject& instantiate(const Template& tmpl, const glm::vec3& position,
                            const glm::quat& rotation, GameObject* parent = nullptr);
    // Deferred to the end of the frame, or `delay_seconds` of scaled time later.
    void destroy(GameObject& object, float delay_seconds = 0.0f);
    void destroy(Component& component);

    // "name" or "root/child/grandchild"; inactive objects are found too.
    GameObject* find(std::string_view path) const;
    std::vector<GameObject*> find_with_tag(std::string_view tag) const;
    GameObject* find_first_with_tag(std::string_view tag) const;
    std::size_t count_with_tag(std::string_view tag) const;
    // Served by the registry of components of type T, in creation order.
    template <typename T>
    T* find_component(bool include_inactive = false) const {
        for (Component* c : index_.of_type<T>(scan_components())) {
            if (findable(*c, include_inactive)) return static_cast<T*>(c);
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for (Component* c : index_.of_type<T>(scan_components())) {
            if (findable(*c, include_inactive)) out.push_back(static_cast<T*>(c));
        }
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t object_count() const { return objects_.size(); }

    SequenceRunner& sequences() { return sequences_; }
    void set_physics(std::unique_ptr<ScenePhysics> physics) { physics_ = std::move(physics); }
    ScenePhysics* physics() const { return physics_.get(); }
    bool unloading() const { return unloading_; }
    // Advances whenever an object's tag, layer, parent or set of components changes, so that
    // the physics can skip re-reading what its contact filters depend on when nothing did.
    std::uint64_t structure_version() const { return structure_version_; }

    // The frame's passes, in the order the engine calls them.
    void run_fixed_update();
    void run_start();
    void run_update();
    void run_sequences(double scaled_now, double unscaled_now);
    void run_late_update();
    void flush_destroys(double scaled_now);
    void application_quit();
    // Disables and destroys everything; the scene is empty afterwards.
    void unload();

private:
    friend class GameObject;
    friend class Component;

    // Components visited each frame, in object creation order and then add order. Changes
    // during a pass take effect after it.
    class HookList {
    public:
        void add(Component* c);
        void remove(Component* c);
        template <typename F>
        void each(F&& visit);

    private:
        void merge();
        std::vector<Component*> items_;
        std::vector<Component*> added_;
        bool iterating_ = false;
        bool holes_ = false;
    };

    static bool before(const Component* a, const Component* b);
    static bool findable(const Component& c, bool include_inactive);
    std::function<void(std::vector<Component*>&)> scan_components() const;
    void unlist(GameObject& object);
    void component_live(Component& c);
    void component_dead(Component& c, bool stop_sequences);
    void destroy_now(GameObject& object);
    void destroy_component_now(Component& c);
    void finish_object(GameObject& o);
    void structure_changed() { ++structure_version_; }

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> built_pending_;
    int build_depth_ = 0;
    std::uint64_t next_object_order_ = 0;
    std::uint64_t next_component_order_ = 0;
    HookList fixed_updates_;
    HookList updates_;
    HookList late_updates_;
    std::vector<Component*> starts_;
    std::vector<Ref<GameObject>> destroys_;
    std::vector<Ref<Component>> component_destroys_;
    struct TimedDestroy {
        double due;
        std::uint64_t order;
        Ref<GameObject> object;
        bool operator>(const TimedDestroy& o) const {
            return due != o.due ? due > o.due : order > o.order;
        }
    };
    std::priority_queue<TimedDestroy, std::vector<TimedDestroy>, std::greater<>> timed_destroys_;
    std::uint64_t next_destroy_order_ = 0;
    SequenceRunner sequences_;
    std::unique_ptr<ScenePhysics> physics_;
    mutable SceneIndex index_;  // type lists are made by the first search
    bool unloading_ = false;
    std::size_t dead_objects_ = 0;
    std::uint64_t structure_version_ = 0;
};

}  // namespace engine
