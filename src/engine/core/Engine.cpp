/*
 * Takes scenes from a named builder through their frames to unloading. build() fills a new Scene
 * after begin_build(), and end_build() waits until switch_to() has made that scene current.
 * load_scene() and load_scene_async() only record a name; handle_scene_requests() acts on it after
 * the scene's part of the frame, so a scene isn't destroyed while its own hooks run.
 */
#include "engine/core/Engine.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"

namespace engine {

Engine::~Engine() {
    next_.reset();
    scene_.reset();
}

void Engine::register_scene(std::string name, SceneBuilder builder) {
    builders_.insert_or_assign(std::move(name), std::move(builder));
}

std::unique_ptr<Scene> Engine::build(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::write("Scene '" + name + "' is not registered");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(this, name);
    scene->begin_build();
    it->second(*scene);
    return scene;
}

void Engine::switch_to(std::unique_ptr<Scene> next) {
    // build() returns null for an unregistered name; the current scene then stays loaded.
    if (!next) return;
    if (scene_) scene_->unload();
    scene_.reset();
    // Every load is a save point for the preferences.
    Prefs::save();
    scene_ = std::move(next);
    physics_accumulator_ = 0.0;
    ++loads_;
    scene_->end_build();
    SceneLoaded.raise(scene_->name());
}

void Engine::load_scene_now(const std::string& name) {
    requested_.clear();
    next_.reset();
    switch_to(build(name));
}

void Engine::load_scene(const std::string& name) {
    requested_ = name;
    requested_async_ = false;
}

void Engine::load_scene_async(const std::string& name) {
    requested_ = name;
    requested_async_ = true;
}

void Engine::handle_scene_requests() {
    // An async load takes two passes: the first fills next_, the second switches to it. A newer
    // request wins and discards the scene waiting in next_.
    if (next_ && requested_.empty()) {
        switch_to(std::move(next_));
        return;
    }
    if (requested_.empty()) return;
    // Taken out before building, so a load requested by the builder or a waking object stays
    // recorded for the next frame.
    std::string name = std::move(requested_);
    requested_.clear();
    next_.reset();
    if (requested_async_) {
        next_ = build(name);
    } else {
        switch_to(build(name));
    }
}

void Engine::frame(float unscaled_seconds) {
    Time::advance(unscaled_seconds);
    if (scene_) {
        Scene& s = *scene_;
        physics_accumulator_ += Time::delta_time();
        int steps = 0;
        while (physics_accumulator_ >= Time::span_end(0.0, Time::kFixedDeltaTime) &&
               steps < kMaxStepsPerFrame) {
            Time::set_in_fixed_step(true);
            s.run_fixed_update();
            if (ScenePhysics* physics = s.physics()) physics->step(Time::kFixedDeltaTime);
            Time::set_in_fixed_step(false);
            physics_accumulator_ -= Time::kFixedDeltaTime;
            ++steps;
        }
        // At the ceiling the remaining backlog is dropped, so one long frame doesn't burden the
        // following ones with catching up. Below it, the leftover carries over.
        if (steps == kMaxStepsPerFrame) physics_accumulator_ = 0.0;
        s.run_start();
        s.run_update();
        s.run_sequences(Time::time(), Time::unscaled_time());
        s.run_late_update();
        if (render_) render_(s);
        s.flush_destroys(Time::time());
    }
    handle_scene_requests();
    // Whatever this frame changed is on disk before the next one starts; a frame that
    // changed nothing costs nothing.
    if (Prefs::store().has_unsaved_changes()) Prefs::save();
}

void Engine::quit() {
    if (scene_) scene_->application_quit();
    Prefs::save();
}

void Engine::pause() { Prefs::save(); }

}  // namespace engine
