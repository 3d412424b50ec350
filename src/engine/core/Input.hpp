#pragma once
// Device input as the game sees it: named virtual-joystick axes and buttons, and keyboard
// keys held. The desktop front-end or the script runner writes it before each frame.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key { Escape, LeftShift, Space, Enter, Tab };

class Input {
public:
    static float axis(std::string_view name);
    static void set_axis(std::string_view name, float value);
    static bool button(std::string_view name);
    static void set_button(std::string_view name, bool held);
    static bool key(Key key);
    static void set_key(Key key, bool held);
    // The back key of a phone is the escape key here.
    static bool back_key() { return key(Key::Escape); }
    static std::optional<Key> key_from_name(std::string_view name);
    static void reset();

private:
    static inline std::map<std::string, float, std::less<>> axes_;
    static inline std::map<std::string, bool, std::less<>> buttons_;
    static inline std::map<Key, bool> keys_;
};

}  // namespace engine
