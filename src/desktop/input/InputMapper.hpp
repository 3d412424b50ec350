#pragma once
// The keyboard: keys by their layout-independent (scancode) names as SDL reports them.
// Movement keys feed the virtual-joystick axes; Escape, left shift, space, return and tab
// are the engine's keys (Escape is the back key); space also holds the "Jump" button; and
// the action keys press whichever pressable button bound to the action's handler the
// pointer could reach (not hidden, not under a dialog), so they follow the scene's bindings
// as the HUD changes. Hold actions (fire, boost) press on key down and release on key up.
// While the robot flies, the climb keys tilt the view as a drag on the touch pad would: its
// flight follows the view, so looking up climbs and looking down descends.

#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Button.hpp"

namespace velmaro::desktop {

class InputMapper {
public:
    struct UiAction {
        std::string name;
        // Handler operations, in order of preference; a binding "Class.Operation" matches
        // its operation whatever the class.
        std::vector<std::string> operations;
        // Clicked on key up when the key down did not hold a button (two-button toggles).
        std::vector<std::string> release_operations;
        bool hold = false;
    };
    struct AxisKey {
        std::string axis;
        float direction = 1.0f;
    };
    struct KeyHelp {
        std::string keys;
        std::string what;
    };

    static constexpr std::string_view kJumpButton = "Jump";
    // What the movement sticks and the touch pad are on a desktop.
    static constexpr const char* kMoveKeys = "W A S D / arrows";
    static constexpr const char* kLookMouse = "drag / right mouse button";

    InputMapper();

    // Repeats from a held key are the caller's to drop. `window` is the screen the scene's
    // widgets are laid out on.
    void key_down(std::string_view key, engine::Scene* scene, glm::vec2 window);
    void key_up(std::string_view key, engine::Scene* scene, glm::vec2 window);
    // Lets go of every key and held button (the window lost focus).
    void release_all();

    // The keyboard's share of an axis, -1..1, and whether any of its keys is held.
    float axis(std::string_view name) const;
    bool axis_held(std::string_view name) const;
    static const std::vector<std::string>& axis_names();
    // The touch pad's vertical axis this frame: the pointer's drag and, while the robot flies,
    // the climb keys' tilt (up positive), together at most a full deflection.
    float touch_pitch(float dragged, bool flying) const;
    // The climb keys, up before down ("Space / C").
    std::string climb_keys() const;

    const UiAction* action_for_key(std::string_view key) const;
    std::optional<engine::Key> engine_key_for(std::string_view key) const;
    // The key label to show on a button its bindings tie to an action ("F"); empty if none.
    std::string key_label(const engine::Button& button) const;
    // Every key bound to an action that presses the handler's operation, shortest first, as the
    // key caps read ("F / Left Ctrl"); empty when no key does.
    std::string keys_for(std::string_view operation) const;
    // The label the button shows now: of the keys tied to it, those that would press this very
    // button (two buttons on one action show the key once, on the one it presses).
    std::string shown_key_label(const engine::Scene& scene, const engine::Button& button,
                                glm::vec2 window) const;
    std::vector<KeyHelp> help() const;

    static bool matches(const engine::Binding& binding, std::string_view operation);
    // Whether a pointer at the button's centre would press it: pressable and not covered.
    static bool reachable(const engine::Scene& scene, const engine::Button& button,
                          glm::vec2 window);
    // The reachable button bound to the first operation that has one.
    static engine::Button* find_button(const engine::Scene& scene,
                                       const std::vector<std::string>& operations,
                                       glm::vec2 window);

private:
    std::map<std::string, UiAction, std::less<>> actions_;           // by key
    std::map<std::string, std::vector<AxisKey>, std::less<>> axes_;  // by key
    std::map<std::string, engine::Key, std::less<>> engine_keys_;    // by key
    std::map<std::string, float, std::less<>> climb_keys_;           // tilt by key, up +1
    std::set<std::string, std::less<>> held_;
    std::map<std::string, engine::Ref<engine::Button>, std::less<>> held_buttons_;  // by key
};

}  // namespace velmaro::desktop
