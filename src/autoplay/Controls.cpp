/*
 * Turns the bot's wishes into input: axis values for the sticks and the view pad, and presses on
 * the button that carries a given binding. Buttons are looked up afresh in the scene on each call,
 * so only the names of held bindings are kept between calls. The view pad also remembers its last
 * drag, to compare it with how far the view then turned.
 */
#include "autoplay/Controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.hpp"
#include "engine/ui/Button.hpp"

namespace velmaro {

namespace {
engine::Button* find_button(engine::Scene& scene, const std::string& binding, const std::string& arg) {
    for (engine::Button* b : scene.find_components<engine::Button>()) {
        if (b->pressable() && b->has_binding(binding, arg)) return b;
    }
    return nullptr;
}
}  // namespace

void Controls::stick(float h, float v) {
    engine::Input::set_axis("Horizontal", std::clamp(h, -1.0f, 1.0f));
    engine::Input::set_axis("Vertical", std::clamp(v, -1.0f, 1.0f));
}

void Controls::plane(float h, float v) {
    engine::Input::set_axis("PlaneHorizontal", std::clamp(h, -1.0f, 1.0f));
    engine::Input::set_axis("PlaneVertical", std::clamp(v, -1.0f, 1.0f));
}

void Controls::turn_view(float yaw, float pitch, float observed_yaw, float dt) {
    if (dt <= 0.0f) return;
    // The pad's speed, learned the way a player gets the feel of it.
    if (std::abs(last_drag_) > 0.2f && std::abs(observed_yaw) > 0.01f) {
        // A drag of 0.5 over 0.02 s that turned the view 1.5 degrees measures 150 degrees a second
        // and moves an estimate of 160 to 158. The bounds also keep the estimate above zero for
        // the divisions below.
        const float measured = std::abs(observed_yaw / (last_drag_ * dt));
        if (measured > 10.0f && measured < 2000.0f) pad_speed_ += (measured - pad_speed_) * 0.2f;
    }
    const float most = limits_.turnRate * dt;
    const float turn = std::clamp(yaw, -most, most);
    const float tilt = std::clamp(pitch, -most, most);
    const float per_frame = pad_speed_ * dt;
    last_drag_ = std::clamp(turn / per_frame, -1.0f, 1.0f);
    engine::Input::set_axis("Horizontal_Touch", last_drag_);
    engine::Input::set_axis("Vertical_Touch", std::clamp(tilt / (per_frame * 0.5f), -1.0f, 1.0f));
}

bool Controls::can_press(engine::Scene& scene, const std::string& binding, const std::string& arg) const {
    return find_button(scene, binding, arg) != nullptr;
}

bool Controls::click(engine::Scene& scene, const std::string& binding, const std::string& arg) {
    engine::Button* b = find_button(scene, binding, arg);
    return b != nullptr && b->click();
}

void Controls::hold(engine::Scene& scene, const std::string& binding, const std::string& arg, bool down) {
    const bool held = holding(binding);
    if (down == held) return;
    if (down) {
        engine::Button* b = find_button(scene, binding, arg);
        // Recorded only when the press took, so a caller that asks again next frame gets another
        // try.
        if (b != nullptr && b->press()) held_.insert(binding);
        return;
    }
    held_.erase(binding);
    for (engine::Button* b : scene.find_components<engine::Button>()) {
        // Buttons that can no longer be pressed are searched too, as one may have been hidden
        // while held. "true" is matched because let_go passes "false" and the set does not keep
        // the argument used for the press.
        if (b->has_binding(binding, arg) || b->has_binding(binding, "true")) b->release();
    }
}

void Controls::back_key(bool down) { engine::Input::set_key(engine::Key::Escape, down); }

void Controls::let_go(engine::Scene* scene) {
    stick(0.0f, 0.0f);
    plane(0.0f, 0.0f);
    engine::Input::set_axis("Horizontal_Touch", 0.0f);
    engine::Input::set_axis("Vertical_Touch", 0.0f);
    last_drag_ = 0.0f;
    if (scene != nullptr) {
        // Walks a copy, as hold erases from held_ during the loop.
        for (const std::string& binding : std::set<std::string>(held_)) {
            hold(*scene, binding, "false", false);
        }
    }
    held_.clear();
}

}  // namespace velmaro
