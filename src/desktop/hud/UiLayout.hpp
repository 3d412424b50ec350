#pragma once
// Where and how big the widgets land on the window, apart from any drawing library: the
// engine's anchored rectangles in window pixels, text sizes and placement, the visible part
// of a filled image, and pointer positions from touch coordinates. The window is measured
// in the same logical pixels the pointer reports.

#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widget.hpp"

namespace velmaro::desktop {

class UiLayout {
public:
    // Below this text stops being readable; small labels on small windows keep it.
    static constexpr float kMinFontPixels = 10.0f;

    // The widget's rectangle on a window of that size.
    static engine::ScreenRect rect(const engine::Widget& widget, glm::vec2 window);
    // Screen pixels per reference pixel for the widget (its canvas, or the default scaling).
    static float scale(const engine::Widget& widget, glm::vec2 window);
    // A text's height in window pixels.
    static float font_pixels(const engine::Text& text, glm::vec2 window);
    // The top-left corner of a block of `text_size` placed in `rect` by `alignment`.
    static glm::vec2 align(const engine::ScreenRect& rect, glm::vec2 text_size,
                           engine::TextAlignment alignment);

    // The part of a filled image that shows: a rectangle for horizontal and vertical fills,
    // a fan (centre first, then the rim) for radial ones. Empty when nothing shows.
    struct Fill {
        bool radial = false;
        engine::ScreenRect rect;
        std::vector<glm::vec2> fan;
        bool empty() const {
            return radial ? fan.size() < 3 : rect.size.x <= 0.0f || rect.size.y <= 0.0f;
        }
    };
    static Fill fill(const engine::ScreenRect& rect, engine::FillMethod method, bool reversed,
                     float amount);

    // A touch point (0..1 across the window, as SDL reports it) in window pixels.
    static glm::vec2 touch_to_window(glm::vec2 normalized, glm::vec2 window);
    // The text without rich-text tags (<b>, <i>, <color=...>, <size=...>) that scenes may carry.
    static std::string plain_text(std::string_view text);
};

}  // namespace velmaro::desktop
