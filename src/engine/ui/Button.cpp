/*
 * Keeps named calls in one list, tagged click, press or release, and runs those of one tag when
 * the matching event is accepted. A click depends only on pressable(), while press() and release()
 * are paired through held_. at() finds the button for a screen point by way of the widget picking.
 */
#include "engine/ui/Button.hpp"

#include <stdexcept>

#include "engine/core/GameObject.hpp"

namespace engine {

// Both checks come before the push, so a refused binding leaves the list as it was and an empty
// call fails here, not when fired.
void Button::add(Binding::On on, std::string name, std::string arg, std::function<void()> call) {
    if (name.empty()) throw std::invalid_argument("Button: a binding needs a handler name");
    if (!call) throw std::invalid_argument("Button: binding " + name + " has no call");
    bindings_.push_back({std::move(name), std::move(arg), std::move(call), on});
}

void Button::add_binding(std::string name, std::string arg, std::function<void()> call) {
    add(Binding::On::click, std::move(name), std::move(arg), std::move(call));
}

void Button::add_press_binding(std::string name, std::string arg, std::function<void()> call) {
    add(Binding::On::press, std::move(name), std::move(arg), std::move(call));
}

void Button::add_release_binding(std::string name, std::string arg, std::function<void()> call) {
    add(Binding::On::release, std::move(name), std::move(arg), std::move(call));
}

// Ignores the event tag, so a press binding matches as well as a click one.
bool Button::has_binding(std::string_view name, std::string_view arg) const {
    for (const Binding& b : bindings_) {
        if (b.name == name && b.arg == arg) return true;
    }
    return false;
}

// A handler may add bindings, reload the scene or destroy this button: the calls are copied
// first and the button is not touched after the first call.
void Button::fire(Binding::On on) const {
    std::vector<std::function<void()>> calls;
    for (const Binding& b : bindings_) {
        if (b.on == on) calls.push_back(b.call);
    }
    for (const auto& call : calls) call();
}

bool Button::click() {
    if (!pressable()) return false;
    fire(Binding::On::click);
    return true;
}

bool Button::press() {
    if (!pressable() || held_) return false;
    // Set before the calls, because a handler may destroy the button.
    held_ = true;
    fire(Binding::On::press);
    return true;
}

bool Button::release() {
    if (!held_) return false;
    held_ = false;
    fire(Binding::On::release);
    return true;
}

Button* Button::at(const Scene& scene, glm::vec2 screen_size, glm::vec2 point) {
    Widget* hit = pick(scene, screen_size, point);
    for (const GameObject* o = hit ? &hit->game_object() : nullptr; o != nullptr; o = o->parent()) {
        // The nearest button decides even when it is not pressable, so a disabled button never
        // passes the press to one behind it.
        if (Button* b = o->get_component<Button>()) return b->pressable() ? b : nullptr;
    }
    return nullptr;
}

}  // namespace engine
