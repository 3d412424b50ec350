#pragma once
// Owns the loaded scene and runs the frame. The order of one frame is fixed here:
//   input (written by the front-end before frame()) -> physics steps (fixed_update, simulate,
//   trigger and collision hooks) -> start -> update -> due sequences -> late_update ->
//   render -> deferred destroys -> a requested scene load -> the preferences changed in this
//   frame saved.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;
    // Unity's ceiling on one frame's physics: at most a third of a second of steps.
    static constexpr int kMaxStepsPerFrame = 17;

    Engine() = default;
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void register_scene(std::string name, SceneBuilder builder);
    bool has_scene(const std::string& name) const { return builders_.contains(name); }

    // Replaces the current scene at once (start-up, tests).
    void load_scene_now(const std::string& name);
    // Replaces it at the end of the current frame.
    void load_scene(const std::string& name);
    // Builds the scene at the end of this frame while the current one keeps running, and
    // switches to it at the end of the next.
    void load_scene_async(const std::string& name);
    bool loading() const { return !requested_.empty() || next_ != nullptr; }

    Scene* scene() const { return scene_.get(); }
    std::uint64_t scene_loads() const { return loads_; }

    void frame(float unscaled_seconds);
    // The application's quit step: every component's quit hook, then the preferences saved.
    void quit();
    // The window lost focus (or the phone went to the background): save the preferences.
    void pause();

    void set_render(std::function<void(Scene&)> render) { render_ = std::move(render); }

    // Raised after a scene has been loaded and its objects have woken, with its name.
    static inline Event<const std::string&> SceneLoaded;

private:
    std::unique_ptr<Scene> build(const std::string& name);
    void switch_to(std::unique_ptr<Scene> next);
    void handle_scene_requests();

    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> next_;  // built in the background, not yet woken
    std::string requested_;
    bool requested_async_ = false;
    double physics_accumulator_ = 0.0;
    std::uint64_t loads_ = 0;
    std::function<void(Scene&)> render_;
};

}  // namespace engine
