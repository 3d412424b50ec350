/*
 * Keeps the input state in class-wide maps that the setters write and the getters read. A name or
 * key never set reads as zero or not held, and reading adds no entry. Values last until
 * overwritten or cleared by reset(), so a release has to be written too.
 */
#include "engine/core/Input.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

float Input::axis(std::string_view name) {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::set_axis(std::string_view name, float value) {
    // Out-of-range values are clamped: 1.5 is stored as 1.
    axes_.insert_or_assign(std::string(name), std::clamp(value, -1.0f, 1.0f));
}

bool Input::button(std::string_view name) {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second;
}

void Input::set_button(std::string_view name, bool held) {
    buttons_.insert_or_assign(std::string(name), held);
}

bool Input::key(Key key) {
    auto it = keys_.find(key);
    return it != keys_.end() && it->second;
}

void Input::set_key(Key key, bool held) { keys_[key] = held; }

std::optional<Key> Input::key_from_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Key>, 5> kNames{{
        {"escape", Key::Escape},
        {"left_shift", Key::LeftShift},
        {"space", Key::Space},
        {"enter", Key::Enter},
        {"tab", Key::Tab},
    }};
    for (const auto& [text, key] : kNames) {
        // The match is exact and case-sensitive: "Escape" finds nothing.
        if (text == name) return key;
    }
    return std::nullopt;
}

void Input::reset() {
    axes_.clear();
    buttons_.clear();
    keys_.clear();
}

}  // namespace engine
