/*
 * Follows each pointer by id from down to up and turns it into a stick push, a button press, a
 * slider position or a touch pad drag. The target is chosen once, in down, and later calls act on
 * that choice wherever the pointer goes. Buttons and sliders respond at once; stick and pad input
 * waits in pointers_, released_ and touch_delta_ until frame reads it. That call empties the last
 * two, so it belongs once in each frame.
 */
#include "desktop/input/PointerInput.hpp"

#include <algorithm>
#include <cctype>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "desktop/hud/HudVisibility.hpp"
#include "desktop/hud/UiLayout.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace velmaro::desktop {

namespace {

std::string lower(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool has_press_binding(const engine::Button& b) {
    return std::any_of(b.bindings().begin(), b.bindings().end(),
                       [](const engine::Binding& x) { return x.on == engine::Binding::On::press; });
}

}  // namespace

// Climbs from the hit object through its parents, so a hit on a stick's child finds the stick. The
// word must be lower case, as names are lowered before the search, and a matching object without a
// widget is passed over.
engine::Widget* PointerInput::named_ancestor(engine::Widget* hit, const char* word,
                                             std::string* name) {
    for (engine::GameObject* o = hit ? &hit->game_object() : nullptr; o != nullptr;
         o = o->parent()) {
        const std::string n = lower(o->name());
        if (n.find(word) == std::string::npos) continue;
        if (auto* w = o->get_component<engine::Widget>()) {
            if (name != nullptr) *name = n;
            return w;
        }
    }
    return nullptr;
}

// On a slider 200 wide starting at x 100, a pointer at 150 gives t 0.25, which is 2.5 in a range
// of 0 to 10. A rect without width returns early, before the division.
void PointerInput::slide(engine::Slider& slider, glm::vec2 at, glm::vec2 window) {
    const engine::ScreenRect r = UiLayout::rect(slider, window);
    if (r.size.x <= 0.0f) return;
    const float t = std::clamp((at.x - r.min.x) / r.size.x, 0.0f, 1.0f);
    slider.slide_to(slider.min_value() + (slider.max_value() - slider.min_value()) * t);
}

void PointerInput::down(int id, glm::vec2 at, engine::Scene* scene, glm::vec2 window) {
    // A second down with the same id first lets go of what the old one held, so a press is not
    // left without its release.
    cancel_one(id);
    Pointer p;
    p.start = p.last = p.now = at;
    engine::Widget* hit = scene ? engine::Widget::pick(*scene, window, at) : nullptr;
    if (hit != nullptr && HudVisibility(*scene).hidden(*hit)) {
        pointers_[id] = p;  // a control the cutscene hides does nothing
        return;
    }
    std::string name;
    if (engine::Widget* stick = named_ancestor(hit, "joystick", &name)) {
        const bool plane =
            name.find("plane") != std::string::npos || name.find("jet") != std::string::npos;
        p.target = Target::joystick;
        p.stick = engine::Ref<engine::Widget>(*stick);
        p.axis_x = plane ? "PlaneHorizontal" : "Horizontal";
        p.axis_y = plane ? "PlaneVertical" : "Vertical";
    } else if (engine::Button* b = scene ? engine::Button::at(*scene, window, at) : nullptr) {
        p.target = Target::button;
        p.button = engine::Ref<engine::Button>(*b);
        if (has_press_binding(*b)) p.pressed = b->press();
    } else if (engine::Slider* s =
                   hit ? hit->game_object().get_component<engine::Slider>() : nullptr;
               s != nullptr && s->interactable) {
        p.target = Target::slider;
        p.slider = engine::Ref<engine::Slider>(*s);
        slide(*s, at, window);
    } else if (hit == nullptr || named_ancestor(hit, "touch", nullptr) != nullptr) {
        // Bare screen, or a widget under an object named with "touch", acts as the pad.
        p.target = scene ? Target::touch_pad : Target::none;
    }
    pointers_[id] = p;
}

void PointerInput::down_touch_pad(int id, glm::vec2 at) {
    cancel_one(id);
    Pointer p;
    p.target = Target::touch_pad;
    p.start = p.last = p.now = at;
    pointers_[id] = p;
}

void PointerInput::move(int id, glm::vec2 at, glm::vec2 window) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    p.now = at;
    if (p.target == Target::slider) {
        if (engine::Slider* s = p.slider.get()) slide(*s, at, window);
    } else if (p.target == Target::touch_pad) {
        // Movement adds up until the next frame(), so several moves or fingers within one frame
        // all count.
        touch_delta_ += at - p.last;
    }
    p.last = at;
}

void PointerInput::up(int id, glm::vec2 at, glm::vec2 window) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer p = it->second;
    pointers_.erase(it);
    if (p.target == Target::joystick) {
        released_.push_back(p.axis_x);
        released_.push_back(p.axis_y);
    } else if (p.target == Target::button) {
        // Sliding off the button before letting go still releases it but skips the click.
        engine::Ref<engine::Button> ref = p.button;
        if (engine::Button* b = ref.get(); b != nullptr && p.pressed) b->release();
        // A release binding may have reloaded the scene: look again before the click.
        if (engine::Button* b = ref.get();
            b != nullptr && b->pressable() && UiLayout::rect(*b, window).contains(at)) {
            b->click();
        }
    }
}

// Lets go as up does, but without the click.
void PointerInput::cancel_one(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer p = it->second;
    pointers_.erase(it);
    if (p.target == Target::joystick) {
        released_.push_back(p.axis_x);
        released_.push_back(p.axis_y);
    }
    if (engine::Button* b = p.button.get(); b != nullptr && p.pressed) b->release();
}

// Starts again from begin() each time because cancel_one erases the entry. released_ is kept, so
// the next frame still reports the dropped sticks' axes as 0.
void PointerInput::cancel_all() {
    while (!pointers_.empty()) cancel_one(pointers_.begin()->first);
    touch_delta_ = glm::vec2(0.0f);
}

PointerInput::Axes PointerInput::frame(glm::vec2 window) {
    Axes out;
    // Zeros go in first, so a pointer still pushing the same axis overwrites them below.
    for (const std::string& axis : released_) out.joystick[axis] = 0.0f;
    released_.clear();
    for (auto& [id, p] : pointers_) {
        if (p.target != Target::joystick) continue;
        engine::Widget* stick = p.stick.get();
        if (stick == nullptr || !stick->visible()) {
            out.joystick[p.axis_x] = 0.0f;
            out.joystick[p.axis_y] = 0.0f;
            continue;
        }
        const glm::vec2 v = push(*stick, p.now, window);
        out.joystick[p.axis_x] = v.x;
        out.joystick[p.axis_y] = -v.y;  // screen y grows downwards; the stick's up is +1
    }
    const float scale = engine::Canvas::scale_for(
        window, {engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight}, 0.5f);
    // At a scale of 2, a 20 pixel drag counts as 10 reference units; the floor keeps the divisor
    // above zero.
    const glm::vec2 reference = touch_delta_ / std::max(scale, 1e-3f);
    out.touch = glm::clamp(glm::vec2(reference.x, -reference.y) * kTouchSensitivity,
                           glm::vec2(-1.0f), glm::vec2(1.0f));
    touch_delta_ = glm::vec2(0.0f);
    return out;
}

// Deflection is measured against half the shorter side: on a 200 by 200 stick, 50 pixels right of
// centre gives 0.5. Beyond the rim only the direction is kept, at length 1.
glm::vec2 PointerInput::push(const engine::Widget& stick, glm::vec2 at, glm::vec2 window) {
    const engine::ScreenRect r = UiLayout::rect(stick, window);
    const float radius = std::max(1.0f, std::min(r.size.x, r.size.y) * 0.5f);
    const glm::vec2 v = (at - r.center()) / radius;
    return glm::length(v) > 1.0f ? glm::normalize(v) : v;
}

// Here y keeps the screen's downward sense, unlike in frame().
std::optional<glm::vec2> PointerInput::push(const engine::Widget& stick, glm::vec2 window) const {
    for (const auto& [id, p] : pointers_) {
        if (p.target == Target::joystick && p.stick.get() == &stick)
            return push(stick, p.now, window);
    }
    return std::nullopt;
}

// Stays true while the pointer is off the button, since move does not change the target.
bool PointerInput::holds(const engine::Button& button) const {
    for (const auto& [id, p] : pointers_) {
        if (p.target == Target::button && p.button.get() == &button) return true;
    }
    return false;
}

}  // namespace velmaro::desktop
