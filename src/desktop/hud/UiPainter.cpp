/*
 * Loads the HUD's fonts and draws text, panels and simple icons into an ImGui draw list. The
 * constructor needs a current ImGui context and fills the font lists that pick chooses from. The
 * text methods share one path: lines splits the string, measure sizes the result, and text places
 * it, using the same line height so that measured and drawn blocks agree. Icons are chosen by the
 * words in a sprite's name and built from basic shapes. Sizes are logical pixels; the pixel ratio
 * affects just how finely the fonts are rasterised.
 */
#include "desktop/hud/UiPainter.hpp"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "engine/core/Log.hpp"

namespace velmaro::desktop {

namespace {

constexpr float kLineSpacing = 1.18f;
constexpr float kPi = std::numbers::pi_v<float>;

// Clamps before scaling, so a channel outside 0 to 1 cannot spill into its neighbours in the
// packed colour; 0.5 rounds to 128.
ImU32 rgba(glm::vec4 c) {
    auto b = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return IM_COL32(b(c.x), b(c.y), b(c.z), b(c.w));
}

ImVec2 v2(glm::vec2 p) { return {p.x, p.y}; }

// The words of a sprite name: "btn_back", "PauseButton" and "joystick-knob" split at
// separators and at lower-to-upper case steps, in lower case.
std::vector<std::string> words(std::string_view name) {
    // Starts with one empty word so that out.back() is valid from the first character.
    std::vector<std::string> out(1);
    char previous = 0;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            // A new word is begun only if the current one has letters or digits, so repeated or
            // leading separators leave no empty words.
            if (!out.back().empty()) out.emplace_back();
        } else {
            // Digits stay part of a word and runs of capitals are not split: "coin2" gives "coin2"
            // and "HUDIcon" gives "hudicon".
            if (std::isupper(u) && std::islower(static_cast<unsigned char>(previous)) &&
                !out.back().empty())
                out.emplace_back();
            out.back() += static_cast<char>(std::tolower(u));
        }
        previous = c;
    }
    // Removes the empty word left by a trailing separator or an empty name; an empty name
    // therefore gives an empty list.
    if (out.back().empty()) out.pop_back();
    return out;
}

// Compares whole words, so "background" matches neither "back" nor "round".
bool any_word(const std::vector<std::string>& w, std::initializer_list<const char*> wanted) {
    for (const char* x : wanted) {
        if (std::find(w.begin(), w.end(), x) != w.end()) return true;
    }
    return false;
}

const ImWchar* glyph_ranges() {
    // Static because ImGui keeps the pointer it is given and reads the ranges later, when the font
    // atlas is built. The list is filled on the first call and reused after that.
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesDefault());
        static const ImWchar extra[] = {0x0100, 0x017F,  // Latin Extended-A
                                        0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
                                        0x20AC, 0x20AC,  // euro
                                        0x2190, 0x2193,  // arrows
                                        0x2605, 0x2606,  // stars
                                        0x2713, 0x2716,  // check and cross marks
                                        0};
        builder.AddRanges(extra);
        builder.BuildRanges(&ranges);
    }
    return ranges.Data;
}

}  // namespace

// A ratio below 1 is raised to 1, so the fonts are not rasterised smaller than their logical size.
UiPainter::UiPainter(float pixel_ratio) : ratio_(std::max(1.0f, pixel_ratio)) {
    ImGuiIO& io = ImGui::GetIO();
    // Both files have to exist; with one missing, regular and bold text both use the built-in font
    // instead of mixing two designs.
    const bool files = std::filesystem::exists(kRegularFont) && std::filesystem::exists(kBoldFont);
    // Two rasterised sizes a face: small text scales down from the first, titles from the second.
    for (float size : {26.0f, 72.0f}) {
        ImFont* regular = nullptr;
        ImFont* bold = nullptr;
        if (files) {
            ImFontConfig config;
            config.OversampleH = 2;
            config.OversampleV = 1;
            regular =
                io.Fonts->AddFontFromFileTTF(kRegularFont, size * ratio_, &config, glyph_ranges());
            bold = io.Fonts->AddFontFromFileTTF(kBoldFont, size * ratio_, &config, glyph_ranges());
        }
        if (regular == nullptr || bold == nullptr) {
            ImFontConfig config;
            config.SizePixels = size * ratio_;
            // The fallback has a single face, so bold text looks the same as regular text here.
            regular = bold = io.Fonts->AddFontDefault(&config);
        } else {
            dejavu_ = true;
        }
        // Stored under the logical size, without the ratio, because pick compares it with logical
        // pixels. The sizes are added in ascending order, which pick relies on.
        regular_.push_back({size, regular});
        bold_.push_back({size, bold});
    }
    if (!dejavu_) {
        engine::Log::write(std::string("Desktop: ") + kRegularFont +
                           " not found (package fonts-dejavu-core); using ImGui's own font");
    }
    io.FontDefault = regular_.front().second;
}

// Takes the first face at least as large as the request, so glyphs are scaled down rather than up:
// 20 uses the 26 face and 30 the 72 face. Above 72 the largest face is stretched.
ImFont* UiPainter::pick(float pixels, bool bold) const {
    const auto& faces = bold ? bold_ : regular_;
    for (const auto& [size, font] : faces) {
        if (size >= pixels) return font;
    }
    return faces.back().second;
}

// Splits at newlines and, with a positive wrap width, also between words. The results are views
// into the given text, which must outlive them.
std::vector<std::string_view> UiPainter::lines(std::string_view text, float pixels, bool bold,
                                               float wrap_width) const {
    std::vector<std::string_view> out;
    ImFont* font = pick(pixels, bold);
    // ImGui's wrap function expects a factor relative to the font's own size, not a pixel size.
    const float scale = pixels / font->FontSize;
    const char* s = text.data();
    const char* end = text.data() + text.size();
    while (s < end) {
        const char* line_end = std::find(s, end, '\n');
        const char* cut = line_end;
        if (wrap_width > 0.0f) {
            cut = font->CalcWordWrapPositionA(scale, s, line_end, wrap_width);
            // If not even one character fits the width, one is taken anyway; otherwise the
            // position would not move and the loop would not end.
            if (cut == s) cut = std::min(line_end, s + 1);
        }
        out.emplace_back(s, static_cast<std::size_t>(cut - s));
        s = cut;
        while (s < line_end && *s == ' ') ++s;
        // Steps over the newline once its line is finished. "Go\n\nNow" gives three lines with an
        // empty one in the middle, while a newline at the very end adds none.
        if (s == line_end && s < end) ++s;
    }
    return out;
}

glm::vec2 UiPainter::measure(std::string_view text, float pixels, bool bold,
                             float wrap_width) const {
    ImFont* font = pick(pixels, bold);
    glm::vec2 size(0.0f);
    const auto all = lines(text, pixels, bold, wrap_width);
    for (std::string_view line : all) {
        // The text is already split, so the huge width limit and the zero wrap width keep ImGui
        // from breaking it again.
        const ImVec2 s =
            font->CalcTextSizeA(pixels, 1e9f, 0.0f, line.data(), line.data() + line.size());
        size.x = std::max(size.x, s.x);
    }
    // The height comes from the number of lines, not from the glyphs: two lines at 20 pixels give
    // 2 * 20 * 1.18 = 47.2.
    size.y = static_cast<float>(all.size()) * pixels * kLineSpacing;
    return size;
}

void UiPainter::text(ImDrawList* list, std::string_view text, float pixels, glm::vec4 color,
                     const engine::ScreenRect& r, engine::TextAlignment alignment, bool bold,
                     bool shadow) const {
    if (text.empty() || color.w <= 0.0f) return;
    using A = engine::TextAlignment;
    ImFont* font = pick(pixels, bold);
    // Wraps at the rectangle's width, except when that is 1 pixel or less, where the text stays on
    // one line unless it has newlines.
    const auto all = lines(text, pixels, bold, r.size.x > 1.0f ? r.size.x : 0.0f);
    const float height = static_cast<float>(all.size()) * pixels * kLineSpacing;
    const int row =
        (alignment == A::upper_left || alignment == A::upper_center || alignment == A::upper_right)
            ? 0
        : (alignment == A::lower_left || alignment == A::lower_center ||
           alignment == A::lower_right)
            ? 2
            : 1;
    const int column =
        (alignment == A::upper_left || alignment == A::middle_left || alignment == A::lower_left)
            ? 0
        : (alignment == A::upper_right || alignment == A::middle_right ||
           alignment == A::lower_right)
            ? 2
            : 1;
    // Half of the extra line spacing is added on top so that the glyphs themselves sit centred.
    // One middle-aligned 20 pixel line in a box 100 high starts at 38.2 + 1.8 = 40 and ends at 60.
    float y = r.min.y + (r.size.y - height) * 0.5f * static_cast<float>(row) +
              pixels * (kLineSpacing - 1.0f) * 0.5f;
    // Light text gets a soft dark edge so it reads over the 3D view.
    const bool light = color.x + color.y + color.z > 1.5f;
    const ImU32 shade = rgba({0.0f, 0.0f, 0.0f, color.w * 0.55f});
    // One pixel up to a text size of 24, then growing with it: 48 pixel text gets an offset of 2.
    const float offset = std::max(1.0f, pixels / 24.0f);
    for (std::string_view line : all) {
        const ImVec2 s =
            font->CalcTextSizeA(pixels, 1e9f, 0.0f, line.data(), line.data() + line.size());
        // Computed from the width of the single line, so in a centred paragraph each line is
        // centred by itself.
        const float x = r.min.x + (r.size.x - s.x) * 0.5f * static_cast<float>(column);
        // The shadow is added before the glyphs because later commands in the draw list cover
        // earlier ones.
        if (shadow && light) {
            list->AddText(font, pixels, ImVec2(x + offset, y + offset), shade, line.data(),
                          line.data() + line.size());
        }
        list->AddText(font, pixels, ImVec2(x, y), rgba(color), line.data(),
                      line.data() + line.size());
        y += pixels * kLineSpacing;
    }
}

void UiPainter::rect(ImDrawList* list, const engine::ScreenRect& r, glm::vec4 color,
                     float rounding) const {
    // Skips empty rectangles too, so callers can pass a bar at zero fill without checking it
    // first.
    if (color.w <= 0.0f || r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    list->AddRectFilled(v2(r.min), v2(r.max()), rgba(color), rounding);
}

void UiPainter::frame(ImDrawList* list, const engine::ScreenRect& r, glm::vec4 color,
                      float rounding, float thickness) const {
    if (color.w <= 0.0f) return;
    list->AddRect(v2(r.min), v2(r.max()), rgba(color), rounding, 0, thickness);
}

void UiPainter::panel(ImDrawList* list, const engine::ScreenRect& r, glm::vec4 color,
                      float rounding) const {
    if (color.w <= 0.0f || r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    list->AddRectFilled(v2(r.min), v2(r.max()), rgba(color), rounding);
    // A lighter top half and a thin darker rim give the face some depth.
    const glm::vec4 sheen{1.0f, 1.0f, 1.0f, 0.12f * color.w};
    engine::ScreenRect top{r.min, {r.size.x, r.size.y * 0.5f}};
    list->AddRectFilled(v2(top.min), v2(top.max()), rgba(sheen), rounding,
                        ImDrawFlags_RoundCornersTop);
    list->AddRect(v2(r.min), v2(r.max()), rgba({0.0f, 0.0f, 0.0f, 0.35f * color.w}), rounding, 0,
                  std::max(1.0f, std::min(r.size.x, r.size.y) * 0.03f));
}

// Shared by the icon code and UiDrawer's buttons, so both agree on which sprite names mean a round
// shape.
bool UiPainter::round_sprite(std::string_view sprite) {
    return any_word(words(sprite), {"circle", "round", "knob", "joystick", "dot", "disc"});
}

// Returns true once a shape has been drawn. False means nothing was drawn and the caller may put
// something else in the box.
bool UiPainter::icon(ImDrawList* list, std::string_view sprite, const engine::ScreenRect& box,
                     glm::vec4 color) const {
    if (sprite.empty() || color.w <= 0.0f) return false;
    // Icons fill the largest centred square of the box, so a wide box does not distort them.
    const float side = std::min(box.size.x, box.size.y);
    const glm::vec2 c = box.center();
    const float r = side * 0.5f;
    const ImU32 col = rgba(color);
    const float line = std::max(1.5f, side * 0.08f);
    // Maps icon coordinates from -1 to 1, with y downward, onto that square. With a centre of (50,
    // 50) and a side of 40, (0.5, -0.5) lands on (60, 40).
    auto at = [&](float x, float y) { return ImVec2(c.x + x * r, c.y + y * r); };
    const std::vector<std::string> w = words(sprite);
    auto is = [&w](std::initializer_list<const char*> wanted) { return any_word(w, wanted); };

    // The first matching test wins, so the order matters for names with several known words:
    // "joystick_ring" is an outline and not a disc, and "back_arrow" points left because "back" is
    // tested before "arrow".
    if (is({"ring"})) {
        list->AddCircle(v2(c), r * 0.9f, col, 48, line);
    } else if (round_sprite(sprite)) {
        list->AddCircleFilled(v2(c), r, col, 48);
    } else if (is({"coin"})) {
        // A coin keeps its own gold tones and takes just the alpha from the given colour.
        list->AddCircleFilled(v2(c), r * 0.9f, rgba({1.0f, 0.8f, 0.2f, color.w}), 40);
        list->AddCircle(v2(c), r * 0.65f, rgba({0.75f, 0.5f, 0.05f, color.w}), 40, line);
    } else if (is({"star"})) {
        ImVec2 points[10];
        for (int i = 0; i < 10; ++i) {
            const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
            // Even points are the tips and odd ones the notches. The start angle of -90 degrees
            // puts the first tip at the top.
            const float rr = i % 2 == 0 ? 0.9f : 0.4f;
            points[i] = at(std::cos(a) * rr, std::sin(a) * rr);
        }
        // The two loops cover the even and the odd edges, and together their ten triangles around
        // the centre fill the star.
        for (int i = 0; i < 10; i += 2)
            list->AddTriangleFilled(at(0, 0), points[i], points[(i + 1) % 10], col);
        for (int i = 1; i < 10; i += 2)
            list->AddTriangleFilled(at(0, 0), points[i], points[(i + 1) % 10], col);
    } else if (is({"pause"})) {
        list->AddRectFilled(at(-0.5f, -0.6f), at(-0.15f, 0.6f), col);
        list->AddRectFilled(at(0.15f, -0.6f), at(0.5f, 0.6f), col);
    } else if (is({"close", "cross", "cancel"})) {
        list->AddLine(at(-0.55f, -0.55f), at(0.55f, 0.55f), col, line * 1.5f);
        list->AddLine(at(-0.55f, 0.55f), at(0.55f, -0.55f), col, line * 1.5f);
    } else if (is({"check", "tick", "ok", "confirm"})) {
        list->AddLine(at(-0.6f, 0.0f), at(-0.15f, 0.45f), col, line * 1.5f);
        list->AddLine(at(-0.15f, 0.45f), at(0.65f, -0.5f), col, line * 1.5f);
    } else if (is({"back", "left"})) {
        list->AddTriangleFilled(at(-0.7f, 0.0f), at(0.2f, -0.6f), at(0.2f, 0.6f), col);
    } else if (is({"play", "next", "arrow", "right", "resume"})) {
        list->AddTriangleFilled(at(-0.4f, -0.65f), at(0.7f, 0.0f), at(-0.4f, 0.65f), col);
    } else if (is({"home"})) {
        list->AddTriangleFilled(at(0.0f, -0.75f), at(0.75f, -0.05f), at(-0.75f, -0.05f), col);
        list->AddRectFilled(at(-0.5f, -0.05f), at(0.5f, 0.7f), col);
    } else if (is({"restart", "retry", "reload"})) {
        // The arc runs clockwise on screen from -63 to 252 degrees, which leaves a 45 degree gap
        // at the top; the triangle forms the arrowhead where the arc begins.
        list->PathArcTo(v2(c), r * 0.6f, -kPi * 0.35f, kPi * 1.4f, 32);
        list->PathStroke(col, 0, line * 1.3f);
        list->AddTriangleFilled(at(0.25f, -0.85f), at(0.75f, -0.45f), at(0.2f, -0.25f), col);
    } else if (is({"lock"})) {
        list->AddRectFilled(at(-0.55f, -0.05f), at(0.55f, 0.75f), col, r * 0.1f);
        // With y downward, the angles from pi to 2 pi trace the upper half of the circle, which
        // makes the shackle above the body.
        list->PathArcTo(at(0.0f, -0.1f), r * 0.35f, kPi, 2.0f * kPi, 16);
        list->PathStroke(col, 0, line * 1.2f);
    } else if (is({"fire", "gun", "target", "aim"})) {
        list->AddCircle(v2(c), r * 0.6f, col, 32, line);
        // The four strokes cross the circle at 0.6 and stop at 0.3, so the middle of the crosshair
        // stays open.
        list->AddLine(at(0.0f, -0.9f), at(0.0f, -0.3f), col, line);
        list->AddLine(at(0.0f, 0.3f), at(0.0f, 0.9f), col, line);
        list->AddLine(at(-0.9f, 0.0f), at(-0.3f, 0.0f), col, line);
        list->AddLine(at(0.3f, 0.0f), at(0.9f, 0.0f), col, line);
    } else if (is({"settings", "gear"})) {
        // Eight teeth, 45 degrees apart, start at 0.45, inside the ring at 0.5, so the ring drawn
        // afterwards covers their inner ends.
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4.0f;
            list->AddLine(at(std::cos(a) * 0.45f, std::sin(a) * 0.45f),
                          at(std::cos(a) * 0.85f, std::sin(a) * 0.85f), col, line * 2.0f);
        }
        list->AddCircle(v2(c), r * 0.5f, col, 32, line * 1.5f);
    } else {
        return false;
    }
    return true;
}

}  // namespace velmaro::desktop
