#pragma once
// A behaviour attached to one game object. The scene calls its hooks as DESIGN's frame
// describes; only components that override update, fixed_update or late_update are visited
// each frame (the scene detects the overrides when the component is added).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Sequence.hpp"

namespace engine {

class Engine;
class GameObject;
class Scene;
class Transform;
struct Collision;

enum HookMask : std::uint8_t {
    kHookNone = 0,
    kHookStart = 1 << 0,
    kHookUpdate = 1 << 1,
    kHookFixedUpdate = 1 << 2,
    kHookLateUpdate = 1 << 3,
    kHookContact = 1 << 4,  // a trigger or collision hook: the physics reports to it
};

class Component : public Tracked {
public:
    ~Component() override = default;

    GameObject& game_object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool is_active_and_enabled() const;

    // Sequences end when stopped, when this component's object goes inactive or is destroyed,
    // and when the scene unloads.
    SequenceHandle start_sequence(Sequence sequence, std::string name = {});
    void stop_sequence(SequenceHandle handle);
    void stop_sequence(const std::string& name);
    void stop_all_sequences();
    std::size_t running_sequence_count() const { return sequences_.size(); }

    // The hooks are public so that the scene can tell, from a type, which ones it overrides;
    // only the scene calls them.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(GameObject& /*other*/) {}
    virtual void on_trigger_stay(GameObject& /*other*/) {}
    virtual void on_trigger_exit(GameObject& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}
    virtual void on_application_quit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class SequenceRunner;
    friend class PhysicsDispatch;
    friend class SceneIndex;

    GameObject* object_ = nullptr;
    std::uint64_t order_ = 0;  // creation order within the scene
    std::uint8_t hooks_ = kHookNone;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // on_enable has run and on_disable has not
    bool started_ = false;
    bool destroyed_ = false;
    std::vector<std::uint64_t> sequences_;
};

// Which per-frame hooks a component type overrides, known when it is added.
template <typename T>
constexpr std::uint8_t hook_mask_of() {
    std::uint8_t mask = kHookNone;
    if constexpr (!std::is_same_v<decltype(&T::start), void (Component::*)()>) mask |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>)
        mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>)
        mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter), void (Component::*)(GameObject&)> ||
                  !std::is_same_v<decltype(&T::on_trigger_stay), void (Component::*)(GameObject&)> ||
                  !std::is_same_v<decltype(&T::on_trigger_exit), void (Component::*)(GameObject&)> ||
                  !std::is_same_v<decltype(&T::on_collision_enter),
                                  void (Component::*)(const Collision&)>)
        mask |= kHookContact;
    return mask;
}

}  // namespace engine
