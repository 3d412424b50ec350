#pragma once
// A text field: the string, its size in reference pixels, colour and alignment inside the
// widget's rectangle. Labels do not catch the pointer unless asked to.

#include <glm/vec4.hpp>
#include <string>

#include "engine/ui/Widget.hpp"

namespace engine {

enum class TextAlignment {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right,
};

class Text : public Widget {
public:
    Text() { raycast_target = false; }
    explicit Text(std::string initial) : Text() { text = std::move(initial); }

    std::string text;
    float font_size = 24.0f;
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::middle_center;
    bool bold = false;
};

}  // namespace engine
