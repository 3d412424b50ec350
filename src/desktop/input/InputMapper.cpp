/*
 * Turns key names into engine keys, axis values and button presses. The constructor fills fixed
 * tables; key_down and key_up record the key in held_, set the engine's input state and find the
 * action's button through find_button, while axis, axis_held and touch_pitch are worked out from
 * held_ on demand. A button pressed by a hold action waits in held_buttons_ until its key comes up
 * or release_all runs. The label methods read the same action table that the key presses use.
 */
#include "desktop/input/InputMapper.hpp"

#include <algorithm>

#include "desktop/hud/HudVisibility.hpp"
#include "engine/ui/Widget.hpp"

namespace velmaro::desktop {

namespace {

// Counts only press bindings that match the action's own operations; a press binding to some other
// handler does not make key_down hold the button.
bool has_press_binding(const engine::Button& b, const std::vector<std::string>& operations) {
    for (const engine::Binding& binding : b.bindings()) {
        if (binding.on != engine::Binding::On::press) continue;
        for (const std::string& op : operations) {
            if (InputMapper::matches(binding, op)) return true;
        }
    }
    return false;
}

// What the key cap says.
std::string cap(const std::string& key) { return key == "Return" ? "Enter" : key; }

}  // namespace

InputMapper::InputMapper() {
    for (const char* k : {"W", "Up"}) axes_[k] = {{"Vertical", 1.0f}, {"PlaneVertical", 1.0f}};
    for (const char* k : {"S", "Down"}) axes_[k] = {{"Vertical", -1.0f}, {"PlaneVertical", -1.0f}};
    for (const char* k : {"D", "Right"})
        axes_[k] = {{"Horizontal", 1.0f}, {"PlaneHorizontal", 1.0f}};
    for (const char* k : {"A", "Left"})
        axes_[k] = {{"Horizontal", -1.0f}, {"PlaneHorizontal", -1.0f}};
    axes_["I"] = {{"PlaneVertical", 1.0f}};
    axes_["K"] = {{"PlaneVertical", -1.0f}};
    axes_["L"] = {{"PlaneHorizontal", 1.0f}};
    axes_["J"] = {{"PlaneHorizontal", -1.0f}};

    engine_keys_ = {{"Escape", engine::Key::Escape},
                    {"Left Shift", engine::Key::LeftShift},
                    {"Space", engine::Key::Space},
                    {"Return", engine::Key::Enter},
                    {"Tab", engine::Key::Tab}};
    // Space jumps on foot; in flight nothing else needs it, so it climbs there, C beside it
    // descends.
    climb_keys_ = {{"Space", 1.0f}, {"C", -1.0f}};

    const UiAction fire{
        "fire (hold)", {"fireButtonPressed", "OnFirePressed", "OnFireDown"}, {"OnFireUp"}, true};
    actions_["F"] = fire;
    actions_["Left Ctrl"] = fire;
    actions_["R"] = {"rocket", {"rocketFireButtonPressed", "OnRocketFirePressed"}, {}, false};
    actions_["Q"] = {
        "weapon stance", {"equipWeaponButtonPressed", "OnEquipWeaponPressed"}, {}, false};
    actions_["G"] = {"fly / land", {"flyButtonPressed", "OnFlyPressed"}, {}, false};
    actions_["E"] = {"pick up", {"pickUpButtonPressed", "OnPickUpPressed"}, {}, false};
    actions_["1"] = {
        "to robot", {"SwitchRobotModePressed", "OnSwitchToRobotMode", "ConverToRobot"}, {}, false};
    // The order of operations is a priority: find_button goes on to the next only when no
    // reachable button is bound to the one before.
    actions_["2"] = {"to car",
                     {"SwitchJetModePressed", "GroundCarActivePressed", "OnSwitchTojetMode",
                      "OnGroundCarMode", "ConvertToGroundcar", "GroundCarActive"},
                     {},
                     false};
    actions_["3"] = {
        "to jet", {"FlyingCarPressed", "OnFlyingCarMode", "FlyingCarActive"}, {}, false};
    actions_["B"] = {"boost (hold)",
                     {"JetBoostPressed", "OnBoost", "BoostActive"},
                     {"JetBoostDactive", "OnBoostDeactive", "BoostDeActive"},
                     true};
    actions_["P"] = {"pause / resume", {"ShowPauseDialogue", "ResumeClicked"}, {}, false};
    // The dialog's way forward, as a player hitting return expects.
    actions_["Return"] = {"confirm",
                          {"OkButtonClicked", "NextClicked", "ResumeClicked", "Onclaim",
                           "ClaimAwardClicked", "PlayButtonClicked", "TutorialOverlay.Close"},
                          {},
                          false};
}

const std::vector<std::string>& InputMapper::axis_names() {
    static const std::vector<std::string> names{"Horizontal", "Vertical", "PlaneHorizontal",
                                                "PlaneVertical"};
    return names;
}

// The character before the suffix must be a dot: "Hud.OnBoost" (11 characters) matches "OnBoost"
// (7) because index 3 is the dot, while "HudOnBoost" does not match. An operation that includes a
// class, such as "TutorialOverlay.Close", needs that class in the binding too.
bool InputMapper::matches(const engine::Binding& binding, std::string_view operation) {
    const std::string_view name = binding.name;
    if (name == operation) return true;
    return name.size() > operation.size() && name.ends_with(operation) &&
           name[name.size() - operation.size() - 1] == '.';
}

// Accepts only if the hit test at the centre answers with this same object, so a button covered
// there is unreachable even when its edges show.
bool InputMapper::reachable(const engine::Scene& scene, const engine::Button& button,
                            glm::vec2 window) {
    if (!button.pressable() || !button.visible()) return false;
    return engine::Button::at(scene, window, button.screen_rect(window).center()) == &button;
}

// Operations are the outer loop, so an earlier operation wins over a button drawn later; within
// one operation the list is walked backwards and the last drawn button wins. Null when no
// candidate passes.
engine::Button* InputMapper::find_button(const engine::Scene& scene,
                                         const std::vector<std::string>& operations,
                                         glm::vec2 window) {
    const std::vector<engine::Widget*> list = engine::Widget::draw_list(scene);
    const HudVisibility hud(scene);
    for (const std::string& op : operations) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            auto* b = dynamic_cast<engine::Button*>(*it);
            if (b == nullptr || hud.hidden(*b) || !reachable(scene, *b, window)) continue;
            for (const engine::Binding& binding : b->bindings()) {
                if (matches(binding, op)) return b;
            }
        }
    }
    return nullptr;
}

// The key is recorded before the scene is looked at, so axes, engine keys and jump work with a
// null scene; only the button part needs one.
void InputMapper::key_down(std::string_view key, engine::Scene* scene, glm::vec2 window) {
    held_.emplace(key);
    if (auto k = engine_key_for(key)) engine::Input::set_key(*k, true);
    if (key == "Space") engine::Input::set_button(kJumpButton, true);
    const UiAction* action = action_for_key(key);
    if (action == nullptr || scene == nullptr) return;
    engine::Button* b = find_button(*scene, action->operations, window);
    if (b == nullptr) return;
    // A hold action whose button has no matching press binding is clicked instead. The button is
    // remembered only if press() returned true, so a refused press gets no release().
    if (action->hold && has_press_binding(*b, action->operations)) {
        if (b->press()) held_buttons_[std::string(key)] = engine::Ref<engine::Button>(*b);
    } else {
        b->click();
    }
}

void InputMapper::key_up(std::string_view key, engine::Scene* scene, glm::vec2 window) {
    if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
    if (auto k = engine_key_for(key)) engine::Input::set_key(*k, false);
    if (key == "Space") engine::Input::set_button(kJumpButton, false);
    const UiAction* action = action_for_key(key);
    if (action == nullptr) return;
    if (auto it = held_buttons_.find(key); it != held_buttons_.end()) {
        // The reference is copied and its entry erased before release() runs any bindings, so
        // nothing here depends on the entry afterwards. If the button is already gone, control
        // falls through to the release operations.
        engine::Ref<engine::Button> held = it->second;
        held_buttons_.erase(it);
        if (engine::Button* b = held.get()) {
            b->release();
            return;
        }
    }
    // For boost, key down may have clicked a button bound to BoostActive; this clicks the one
    // bound to BoostDeActive.
    if (!action->release_operations.empty() && scene != nullptr) {
        if (engine::Button* b = find_button(*scene, action->release_operations, window)) b->click();
    }
}

// Moves the map into a local first, so handlers run by release() cannot disturb the iteration;
// clear() then puts the moved-from map in a known state.
void InputMapper::release_all() {
    auto buttons = std::move(held_buttons_);
    held_buttons_.clear();
    for (auto& [key, ref] : buttons) {
        if (engine::Button* b = ref.get()) b->release();
    }
    for (const auto& key : held_) {
        if (auto k = engine_key_for(key)) engine::Input::set_key(*k, false);
    }
    engine::Input::set_button(kJumpButton, false);
    held_.clear();
}

// Each held key adds its direction, so W with Up sums to 2 and is clamped to 1, while W with S
// gives 0.
float InputMapper::axis(std::string_view name) const {
    float sum = 0.0f;
    for (const auto& key : held_) {
        auto it = axes_.find(key);
        if (it == axes_.end()) continue;
        for (const AxisKey& a : it->second) {
            if (a.axis == name) sum += a.direction;
        }
    }
    return std::clamp(sum, -1.0f, 1.0f);
}

// Not the same as a non-zero axis(): with W and S both down the axis is 0 but this is still true.
bool InputMapper::axis_held(std::string_view name) const {
    for (const auto& key : held_) {
        auto it = axes_.find(key);
        if (it == axes_.end()) continue;
        for (const AxisKey& a : it->second) {
            if (a.axis == name) return true;
        }
    }
    return false;
}

// The pointer leads into actions_, which only the constructor fills, so it stays valid as long as
// the mapper does.
const InputMapper::UiAction* InputMapper::action_for_key(std::string_view key) const {
    auto it = actions_.find(key);
    return it == actions_.end() ? nullptr : &it->second;
}

std::optional<engine::Key> InputMapper::engine_key_for(std::string_view key) const {
    auto it = engine_keys_.find(key);
    if (it == engine_keys_.end()) return std::nullopt;
    return it->second;
}

namespace {

bool tied(const InputMapper::UiAction& action, const engine::Button& button) {
    for (const engine::Binding& binding : button.bindings()) {
        for (const std::string& op : action.operations) {
            if (InputMapper::matches(binding, op)) return true;
        }
    }
    return false;
}

}  // namespace

std::string InputMapper::key_label(const engine::Button& button) const {
    // The shortest key name wins, so fire shows "F" rather than "Left Ctrl".
    std::string best;
    // A key of equal length does not replace the best, so ties go to the first in map order.
    for (const auto& [key, action] : actions_) {
        if (tied(action, button) && (best.empty() || key.size() < best.size())) best = key;
    }
    return cap(best);
}

// Compares operations exactly, without the class rule of matches(). "ResumeClicked" is found under
// P and Return and gives "P / Enter".
std::string InputMapper::keys_for(std::string_view operation) const {
    std::vector<std::string> found;
    for (const auto& [key, action] : actions_) {
        for (const std::string& op : action.operations) {
            if (op == operation) found.push_back(cap(key));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return a.size() < b.size();
    });
    std::string out;
    for (const std::string& key : found) out += (out.empty() ? "" : " / ") + key;
    return out;
}

// With flying false the climb keys add nothing. In flight a drag of 0.5 with Space held makes 1.5,
// clamped to 1; Space and C together cancel out.
float InputMapper::touch_pitch(float dragged, bool flying) const {
    float tilt = dragged;
    if (flying) {
        for (const auto& [key, direction] : climb_keys_) {
            if (held_.contains(key)) tilt += direction;
        }
    }
    return std::clamp(tilt, -1.0f, 1.0f);
}

std::string InputMapper::climb_keys() const {
    std::vector<std::pair<float, std::string>> ordered;
    // Sorting on the negated direction puts up first: Space becomes -1 and C becomes 1.
    for (const auto& [key, direction] : climb_keys_) ordered.emplace_back(-direction, key);
    std::sort(ordered.begin(), ordered.end());
    std::string out;
    for (const auto& [direction, key] : ordered) out += (out.empty() ? "" : " / ") + key;
    return out;
}

std::string InputMapper::shown_key_label(const engine::Scene& scene, const engine::Button& button,
                                         glm::vec2 window) const {
    std::string best;
    for (const auto& [key, action] : actions_) {
        // Length is checked before find_button, so the scene search runs only for a key that could
        // improve on the best so far.
        if (!tied(action, button) || (!best.empty() && key.size() >= best.size())) continue;
        if (find_button(scene, action.operations, window) == &button) best = key;
    }
    return cap(best);
}

std::vector<InputMapper::KeyHelp> InputMapper::help() const {
    std::vector<KeyHelp> out{
        {kMoveKeys, "move (robot, car), steer the jet"},
        {"I J K L", "jet pitch and roll"},
        {kLookMouse, "turn the camera (touch pad)"},
        {"Space", "jump"},
        {climb_keys(), "climb / descend while flying"},
        {"Left Shift", "hold the camera still while moving"},
    };
    // Collects keys by action name, so rows follow the names' alphabetical order and the two fire
    // keys share one row.
    std::map<std::string, std::string> by_action;
    for (const auto& [key, action] : actions_) {
        std::string& keys = by_action[action.name];
        keys += (keys.empty() ? "" : " / ") + key;
    }
    for (const auto& [name, keys] : by_action) out.push_back({keys, name});
    out.push_back({"Escape", "back"});
    out.push_back({"F11 / Alt+Enter", "full screen"});
    return out;
}

}  // namespace velmaro::desktop
