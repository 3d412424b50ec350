#pragma once
// A pressable control. Clicks call the click bindings in the order they were added; hold
// controls (fire, boost) also carry press and release bindings. Nothing happens unless
// the button is active in the hierarchy, enabled and interactable.

#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/ui/Widget.hpp"

namespace engine {

class Button : public Widget {
public:
    Button() = default;
    explicit Button(std::string label_text) : label(std::move(label_text)) {}

    bool interactable = true;
    std::string label;
    // The face: a tint and an optional sprite, drawn dimmed while not interactable.
    glm::vec4 color{1.0f};
    std::string sprite;

    void add_binding(std::string name, std::string arg, std::function<void()> call);
    void add_press_binding(std::string name, std::string arg, std::function<void()> call);
    void add_release_binding(std::string name, std::string arg, std::function<void()> call);
    // Every binding in the order added; `on` tells click, press and release apart.
    const std::vector<Binding>& bindings() const { return bindings_; }
    bool has_binding(std::string_view name, std::string_view arg = {}) const;

    // Active in the hierarchy, enabled and interactable.
    bool pressable() const { return interactable && is_active_and_enabled(); }
    // Calls the click bindings; false (and no call) when not pressable.
    bool click();
    // Pointer down: calls the press bindings once until released; false when not pressable
    // or already held.
    bool press();
    // Pointer up after a press: calls the release bindings even if the button stopped being
    // interactable meanwhile, so a held action always ends. False when not held.
    bool release();
    bool held() const { return held_; }

    // A button hidden while held lets go silently, as the pointer can no longer reach it.
    void on_disable() override { held_ = false; }

    // The pressable button under `point`: the picked widget or the nearest ancestor with a
    // button, so a label or icon over a button still presses it.
    static Button* at(const Scene& scene, glm::vec2 screen_size, glm::vec2 point);

private:
    void add(Binding::On on, std::string name, std::string arg, std::function<void()> call);
    void fire(Binding::On on) const;

    std::vector<Binding> bindings_;
    bool held_ = false;
};

}  // namespace engine
