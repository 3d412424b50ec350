/*
 * Pure geometry and text helpers that hold no state and draw nothing. Rectangles and scales come
 * from the engine's widget and canvas for a given window size, and the other functions work on
 * those results: align places a measured block, fill cuts a rectangle or builds a triangle fan,
 * and plain_text strips markup before text is measured. Y grows downward throughout, so the
 * smaller y is the top edge.
 */
#include "desktop/hud/UiLayout.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <glm/common.hpp>
#include <numbers>

#include "engine/ui/Canvas.hpp"

namespace velmaro::desktop {

engine::ScreenRect UiLayout::rect(const engine::Widget& widget, glm::vec2 window) {
    return widget.screen_rect(window);
}

float UiLayout::scale(const engine::Widget& widget, glm::vec2 window) {
    // A widget without a canvas is scaled against the engine's reference size, so its text still
    // follows the window.
    if (const engine::Canvas* c = widget.canvas()) return c->scale(window);
    return engine::Canvas::scale_for(
        window, {engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight}, 0.5f);
}

float UiLayout::font_pixels(const engine::Text& text, glm::vec2 window) {
    // The floor is applied after scaling: a font size of 12 at scale 0.5 would be 6 pixels and is
    // raised to 10.
    return std::max(kMinFontPixels, text.font_size * scale(text, window));
}

glm::vec2 UiLayout::align(const engine::ScreenRect& r, glm::vec2 text, engine::TextAlignment a) {
    using A = engine::TextAlignment;
    const int column = (a == A::upper_left || a == A::middle_left || a == A::lower_left) ? 0
                       : (a == A::upper_center || a == A::middle_center || a == A::lower_center)
                           ? 1
                           : 2;
    const int row = (a == A::upper_left || a == A::upper_center || a == A::upper_right)      ? 0
                    : (a == A::middle_left || a == A::middle_center || a == A::middle_right) ? 1
                                                                                             : 2;
    // The free space is split by column and row: index 0 takes none of it, 1 half and 2 all. With
    // 100 pixels free the offsets are 0, 50 and 100. A block larger than the rectangle makes the
    // space negative, so a centred one sticks out equally on both sides.
    const glm::vec2 room = r.size - text;
    return {r.min.x + room.x * 0.5f * static_cast<float>(column),
            r.min.y + room.y * 0.5f * static_cast<float>(row)};
}

UiLayout::Fill UiLayout::fill(const engine::ScreenRect& r, engine::FillMethod method, bool reversed,
                              float amount) {
    // NaN is caught separately because std::clamp would let it through, and it would then spread
    // into the rectangle and the angles.
    const float a = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    Fill out;
    switch (method) {
        case engine::FillMethod::horizontal: {
            const float w = r.size.x * a;
            // Grows from the left edge, or from the right when reversed: 200 pixels at 0.25 show
            // the first 50, or the last 50 starting at offset 150.
            out.rect = {{reversed ? r.min.x + r.size.x - w : r.min.x, r.min.y}, {w, r.size.y}};
            return out;
        }
        case engine::FillMethod::vertical: {
            const float h = r.size.y * a;
            // Grows from the bottom edge upward, or from the top downward when reversed.
            out.rect = {{r.min.x, reversed ? r.min.y : r.min.y + r.size.y - h}, {r.size.x, h}};
            return out;
        }
        case engine::FillMethod::radial:
            break;
    }
    out.radial = true;
    out.rect = r;
    // The fan stays empty here, which is what makes Fill::empty report true for a radial fill with
    // nothing to show.
    if (a <= 0.0f || r.size.x <= 0.0f || r.size.y <= 0.0f) return out;
    const float two_pi = 2.0f * std::numbers::pi_v<float>;
    const float end = two_pi * a;
    const glm::vec2 half = r.size * 0.5f;
    const glm::vec2 centre = r.center();
    // Sweep angles from the top, clockwise on screen; the corners are visited exactly so
    // a full or nearly full sweep covers the whole rectangle.
    std::vector<float> angles{0.0f, end};
    constexpr int kSteps = 64;
    for (int i = 1; i < kSteps; ++i) angles.push_back(two_pi * static_cast<float>(i) / kSteps);
    // The angle between straight up and the top right corner, 45 degrees for a square. The other
    // three corners follow by symmetry.
    const float corner = std::atan2(half.x, half.y);
    for (float c : {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner,
                    two_pi - corner}) {
        angles.push_back(c);
    }
    // Drops steps and corners beyond the sweep; the end angle itself stays, so the fan stops
    // exactly at the amount.
    std::erase_if(angles, [end](float t) { return t > end; });
    std::sort(angles.begin(), angles.end());
    // Equal angles would only add triangles without area. At an amount of 0.5, for example, step
    // 32 is the same angle as the end.
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    out.fan.push_back(centre);
    for (float t : angles) {
        // Angle 0 points up because screen y grows downward. Negating x mirrors the sweep to run
        // counter-clockwise, and the corners are still hit since the rectangle is symmetric.
        glm::vec2 dir{std::sin(t) * (reversed ? -1.0f : 1.0f), -std::cos(t)};
        const float sx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
        const float sy = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
        out.fan.push_back(centre + dir * std::min(sx, sy));
    }
    return out;
}

glm::vec2 UiLayout::touch_to_window(glm::vec2 normalized, glm::vec2 window) {
    // Points outside 0 to 1 land on the nearest window edge: 1.02 across gives the full width.
    return glm::clamp(normalized, glm::vec2(0.0f), glm::vec2(1.0f)) * window;
}

// Removes opening and closing tags with a known name, in upper or lower case, and copies
// everything else, so text such as "<5>" survives.
std::string UiLayout::plain_text(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kTags{"b", "i", "u", "s", "color", "size"};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view inside = text.substr(i + 1, close - i - 1);
                if (!inside.empty() && inside.front() == '/') inside.remove_prefix(1);
                const std::size_t eq = inside.find('=');
                std::string name(inside.substr(0, eq));
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                if (std::find(kTags.begin(), kTags.end(), name) != kTags.end() &&
                    (eq != std::string_view::npos || inside.size() == name.size())) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // A '<' that opens no known tag is copied alone and the scan resumes right behind it, so
        // "<<b>" still loses its tag and leaves "<".
        out += text[i++];
    }
    return out;
}

}  // namespace velmaro::desktop
