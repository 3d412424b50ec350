#pragma once
// Drawing for the 2D layer through Dear ImGui's draw lists: text in DejaVu Sans (regular
// and bold, from Debian's fonts-dejavu-core; ImGui's own font when it is missing) at any
// size with wrapping and alignment, panels, and the small icons that sprite names ask for.

#include <glm/vec4.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/Text.hpp"
#include "engine/ui/Widget.hpp"

struct ImDrawList;
struct ImFont;

namespace velmaro::desktop {

class UiPainter {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Adds the fonts to the current ImGui context's atlas, rasterised for `pixel_ratio`
    // framebuffer pixels per window pixel.
    explicit UiPainter(float pixel_ratio);

    bool has_dejavu() const { return dejavu_; }

    void text(ImDrawList* list, std::string_view text, float pixels, glm::vec4 color,
              const engine::ScreenRect& rect, engine::TextAlignment alignment, bool bold,
              bool shadow = true) const;
    // Width and height of a text wrapped to `wrap_width` (0: no wrapping).
    glm::vec2 measure(std::string_view text, float pixels, bool bold,
                      float wrap_width = 0.0f) const;

    void rect(ImDrawList* list, const engine::ScreenRect& r, glm::vec4 color,
              float rounding = 0.0f) const;
    void frame(ImDrawList* list, const engine::ScreenRect& r, glm::vec4 color, float rounding,
               float thickness) const;
    // A panel with a soft vertical gradient and a border, as dialogs and buttons are drawn.
    void panel(ImDrawList* list, const engine::ScreenRect& r, glm::vec4 color,
               float rounding) const;
    // Draws the icon a sprite name stands for; false when the name means none.
    bool icon(ImDrawList* list, std::string_view sprite, const engine::ScreenRect& r,
              glm::vec4 color) const;
    // Whether a sprite name asks for a round face (knobs, joysticks, round buttons).
    static bool round_sprite(std::string_view sprite);

private:
    ImFont* pick(float pixels, bool bold) const;
    std::vector<std::string_view> lines(std::string_view text, float pixels, bool bold,
                                        float wrap_width) const;

    float ratio_;
    bool dejavu_ = false;
    std::vector<std::pair<float, ImFont*>> regular_, bold_;
};

}  // namespace velmaro::desktop
