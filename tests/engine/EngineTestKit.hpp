#pragma once
// Shared pieces of the engine tests: a hook log, a component that writes every hook into it,
// and a fixture that owns an engine on a fresh clock and pumps headless frames.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"

namespace engine_test {

// One line per hook or step, "<name>.<hook>", in call order.
inline std::vector<std::string> hook_log;

inline void note(const std::string& line) { hook_log.push_back(line); }

// Writes every lifecycle and per-frame hook as "<label>.<hook>"; the label defaults to the
// object's name.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string label = {}) : label_(std::move(label)) {}

    void awake() override { write("awake"); }
    void on_enable() override { write("on_enable"); }
    void start() override { write("start"); }
    void update() override { write("update"); }
    void fixed_update() override { write("fixed_update"); }
    void late_update() override { write("late_update"); }
    void on_disable() override { write("on_disable"); }
    void on_destroy() override { write("on_destroy"); }

    std::string label() const { return label_.empty() ? game_object().name() : label_; }

private:
    void write(const char* hook) { note(label() + "." + hook); }
    std::string label_;
};

// Runs a callable from its update; tests use it to act from inside a frame.
class Hook : public engine::Component {
public:
    std::function<void(Hook&)> on_update;

    void update() override {
        if (on_update) on_update(*this);
    }
};

inline std::vector<std::string> lines_with(const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : hook_log) {
        if (l.find(part) != std::string::npos) out.push_back(l);
    }
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::Time::reset();
        engine::Input::reset();
        engine::Prefs::attach(&prefs_);
        hook_log.clear();
    }
    void TearDown() override {
        engine_.reset();  // unload while the store is still attached
        engine::Prefs::attach(nullptr);
        engine::Time::reset();
        hook_log.clear();
    }

    // Registers `builder` as scene "T" and loads it at once.
    engine::Scene& load(engine::Engine::SceneBuilder builder, const std::string& name = "T") {
        engine_->register_scene(name, std::move(builder));
        engine_->load_scene_now(name);
        return *engine_->scene();
    }
    void frames(int count, float seconds = kFrame) {
        for (int i = 0; i < count; ++i) engine_->frame(seconds);
    }
    engine::Engine& eng() { return *engine_; }
    engine::Scene& scene() { return *engine_->scene(); }

    engine::PreferenceStore prefs_;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

}  // namespace engine_test
