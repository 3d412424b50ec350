#include "engine/core/FloatText.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

// printf and strtod read and write the point of the C locale: the game never sets another.
namespace {

// The correctly rounded decimal of `value` in `digits` significant digits, "d.ddde+XX".
std::string scientific(double value, int digits) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    return std::string(buffer, static_cast<std::size_t>(n));
}

// "d.ddde+XX" as fixed notation with the same digits; a whole number is written exactly, with
// all its digits, as std::to_chars writes it.
std::string fixed(double value, const std::string& sci) {
    const std::size_t e = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const bool negative = sci[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (sci[i] != '.') digits += sci[i];
    }
    std::string out = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        char buffer[400];  // the largest double has 309 digits
        const int n = std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return std::string(buffer, static_cast<std::size_t>(n));
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return out;
}

// std::to_chars's exponent has at least two digits and no leading zeros beyond that; printf's
// agrees, so only the choice between the two notations is left.
template <typename T>
std::string shortest_of(T value, int max_digits, T (*read)(const char*, char**)) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string sci;
    for (int digits = 1; digits <= max_digits; ++digits) {
        sci = scientific(static_cast<double>(value), digits);
        if (read(sci.c_str(), nullptr) == value) break;
    }
    std::string fix = fixed(static_cast<double>(value), sci);
    return fix.size() <= sci.size() ? fix : sci;
}

float read_f(const char* text, char** end) { return std::strtof(text, end); }
double read_d(const char* text, char** end) { return std::strtod(text, end); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool same_word(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != word[i]) return false;
    }
    return true;
}

// The notation std::from_chars reads in its general format: strtod alone would also take
// leading blanks, a '+' and hexadecimal.
bool plain_number(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    if (same_word(text, "inf") || same_word(text, "infinity") || same_word(text, "nan")) {
        return true;
    }
    std::size_t i = 0, digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t first = i;
        while (i < text.size() && is_digit(text[i])) ++i;
        if (i == first) return false;
    }
    return i == text.size();
}

template <typename T>
std::optional<T> read_of(std::string_view text, T (*read)(const char*, char**)) {
    if (!plain_number(text)) return std::nullopt;
    const std::string copy(text);  // strtod wants a terminated string
    errno = 0;
    const T value = read(copy.c_str(), nullptr);
    // Too large, or too small to be anything but zero; the smallest (subnormal) values count.
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
    return value;
}

}  // namespace

std::string FloatText::shortest(float value) { return shortest_of(value, 9, read_f); }
std::string FloatText::shortest(double value) { return shortest_of(value, 17, read_d); }

std::optional<float> FloatText::read_float(std::string_view text) { return read_of(text, read_f); }
std::optional<double> FloatText::read_double(std::string_view text) {
    return read_of(text, read_d);
}

}  // namespace engine
