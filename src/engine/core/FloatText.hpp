#pragma once
// Numbers as text, the same on every build: the shortest text that reads back as the same
// value (fixed notation unless scientific is shorter, as std::to_chars writes it), and a
// strict reader of that notation. libc++ 13 has no floating-point to_chars/from_chars, and
// logs and recordings must not differ between the native game and the browser's.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FloatText {
public:
    static std::string shortest(float value);
    static std::string shortest(double value);

    // The whole text as a number: an optional '-', digits with an optional point, an optional
    // exponent, or inf/infinity/nan. Nothing for anything else, or when out of range.
    static std::optional<float> read_float(std::string_view text);
    static std::optional<double> read_double(std::string_view text);
};

}  // namespace engine
