/*
 * Turns a scene's widgets into ImGui draw commands. The draw method walks the engine's draw list
 * in order, skips what HudVisibility hides and picks a routine by the widget's concrete type, so
 * later widgets cover earlier ones. The routines take rectangles and font sizes from UiLayout and
 * leave most shapes and text to UiPainter. An image tries a texture first, then a fill shape, then
 * an icon named by its sprite, and ends as a plain panel. Sizes and the pointer must share one
 * window coordinate system, because the hover test compares them directly.
 */
#include "desktop/hud/UiDrawer.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "desktop/hud/CardKeys.hpp"
#include "desktop/hud/FlightGauge.hpp"
#include "desktop/hud/HudVisibility.hpp"
#include "desktop/hud/TouchStick.hpp"
#include "desktop/hud/UiLayout.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Widget.hpp"
#include "level/ObjectiveDialogueHandler.hpp"
#include "state/GameConstants.hpp"

namespace velmaro::desktop {

namespace {

glm::vec4 greyed(glm::vec4 c) {
    const float luma = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
    return {luma * 0.6f + 0.2f, luma * 0.6f + 0.2f, luma * 0.6f + 0.2f, c.w * 0.55f};
}

// Moves each colour channel the fraction t of its way to white and keeps the alpha: 0.6 with t =
// 0.15 gives 0.66.
glm::vec4 lighter(glm::vec4 c, float t) {
    return {c.x + (1.0f - c.x) * t, c.y + (1.0f - c.y) * t, c.z + (1.0f - c.z) * t, c.w};
}

glm::vec4 darker(glm::vec4 c, float t) {
    return {c.x * (1.0f - t), c.y * (1.0f - t), c.z * (1.0f - t), c.w};
}

// Dark text on light faces, light text on dark ones.
glm::vec4 label_color(glm::vec4 face) {
    const float luma = 0.3f * face.x + 0.59f * face.y + 0.11f * face.z;
    // A bright face that is nearly transparent (alpha 0.3 or less) still gets white text, since
    // what shows behind the label is then mostly the scene and not the face.
    return luma > 0.6f && face.w > 0.3f ? glm::vec4(0.1f, 0.1f, 0.12f, 1.0f) : glm::vec4(1.0f);
}

// The objective dialog's text, whose key line is the level's own.
bool objective_text(const engine::Text& text) {
    // The parent must carry the handler and the handler must point at this very text, so other
    // texts under the same dialog do not match. A text without a parent gives false.
    const engine::GameObject* dialog = text.game_object().parent();
    const auto* handler =
        dialog != nullptr ? dialog->get_component<velmaro::ObjectiveDialogueHandler>() : nullptr;
    return handler != nullptr && handler->objectiveTextField.get() == &text;
}

}  // namespace

bool UiDrawer::has_visible_widgets(const engine::Scene& scene) {
    // Looks at the draw list before HudVisibility has filtered it, so widgets that draw would skip
    // still count here.
    return !engine::Widget::draw_list(scene).empty();
}

void UiDrawer::draw(ImDrawList* list, const engine::Scene& scene, glm::vec2 window,
                    glm::vec2 pointer, bool show_keys) const {
    const HudVisibility hud(scene);
    for (const engine::Widget* w : engine::Widget::draw_list(scene)) {
        // Hidden widgets are dropped before the type is looked at, which also keeps their key
        // labels and gauges off the screen.
        if (hud.hidden(*w)) continue;
        if (const auto* b = dynamic_cast<const engine::Button*>(w)) {
            button(list, scene, *b, window, pointer, show_keys);
        } else if (const auto* t = dynamic_cast<const engine::Text*>(w)) {
            text(list, *t, window, show_keys);
        } else if (const auto* i = dynamic_cast<const engine::Image*>(w)) {
            // Without a showcase, or when it declines the image by returning false, the picture is
            // drawn the normal way. The gauge call comes after both cases, so what it draws lies
            // on top of the picture.
            if (showcase_ == nullptr || !showcase_->replace(list, *i, window)) image(list, *i, window);
            FlightGauge(painter_).draw_on(list, *i, window);
        } else if (const auto* s = dynamic_cast<const engine::Slider*>(w)) {
            slider(list, *s, window);
        }
    }
}

// Returning true means the image has been dealt with, even if nothing was visible; false sends the
// caller on to its fallback shapes.
bool UiDrawer::textured(ImDrawList* list, const engine::Image& img,
                        const engine::ScreenRect& r) const {
    const GLuint id = textures_.texture(img.sprite);
    if (id == 0) return false;
    engine::ScreenRect shown = r;
    glm::vec2 uv0{0.0f}, uv1{1.0f};
    if (img.filled && img.fill_method != engine::FillMethod::radial) {
        // Cuts the picture instead of squashing it: the rectangle and the texture coordinates
        // shrink by the same share. A 200 pixel wide image filled horizontally to 0.25 is drawn 50
        // pixels wide with u running from 0 to 0.25.
        shown = UiLayout::fill(r, img.fill_method, img.fill_reversed, img.fill_amount()).rect;
        // An empty fill counts as handled, otherwise the caller would go on to its fallbacks.
        // Leaving here also keeps a zero-sized rectangle away from the divisions below.
        if (shown.size.x <= 0.0f || shown.size.y <= 0.0f) return true;
        uv0 = (shown.min - r.min) / r.size;
        uv1 = (shown.max() - r.min) / r.size;
    }
    const ImU32 tint =
        ImGui::ColorConvertFloat4ToU32(ImVec4(img.color.x, img.color.y, img.color.z, img.color.w));
    list->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)),
                          {shown.min.x, shown.min.y}, {shown.max().x, shown.max().y},
                          {uv0.x, uv0.y}, {uv1.x, uv1.y}, tint,
                          std::min(12.0f, std::min(shown.size.x, shown.size.y) * 0.08f));
    return true;
}

void UiDrawer::image(ImDrawList* list, const engine::Image& img, glm::vec2 window) const {
    if (img.color.w <= 0.0f) return;
    engine::ScreenRect r = UiLayout::rect(img, window);
    // The picture is fitted as the largest centred square, whatever the texture's own proportions:
    // a 200 by 100 rectangle becomes 100 by 100, moved in by 50 pixels from the left.
    if (img.preserve_aspect && !img.sprite.empty()) {
        const float side = std::min(r.size.x, r.size.y);
        r = {r.center() - glm::vec2(side * 0.5f), glm::vec2(side)};
    }
    // Radial fills skip the texture path because it can only crop to a rectangle; they are drawn
    // below as a fan in the image's colour.
    if (!(img.filled && img.fill_method == engine::FillMethod::radial) && textured(list, img, r))
        return;
    if (img.filled) {
        const UiLayout::Fill f =
            UiLayout::fill(r, img.fill_method, img.fill_reversed, img.fill_amount());
        if (f.empty()) return;
        if (!f.radial) {
            painter_.rect(list, f.rect, img.color, std::min(f.rect.size.x, f.rect.size.y) * 0.25f);
            return;
        }
        // The fan's rim runs clockwise on screen, which ImGui's filled polygons expect.
        ImU32 col = ImGui::ColorConvertFloat4ToU32(
            ImVec4(img.color.x, img.color.y, img.color.z, img.color.w));
        // Point 0 is the centre, and each neighbouring pair of rim points closes one triangle with
        // it, so a fan of n points gives n - 2 triangles.
        for (std::size_t i = 1; i + 1 < f.fan.size(); ++i) {
            list->AddTriangleFilled({f.fan[0].x, f.fan[0].y}, {f.fan[i].x, f.fan[i].y},
                                    {f.fan[i + 1].x, f.fan[i + 1].y}, col);
        }
        return;
    }
    // The icon call returns false without drawing when the sprite name holds no word it knows, and
    // the image then becomes a panel.
    if (painter_.icon(list, img.sprite, r, img.color)) return;
    // A plain panel: rounded a little when it is a small element, square when it fills the screen.
    const bool full_screen = r.size.x >= window.x * 0.99f && r.size.y >= window.y * 0.99f;
    const float side = std::min(r.size.x, r.size.y);
    const bool round = TouchStick::is_stick(img.game_object());
    painter_.rect(list, r, img.color,
                  full_screen ? 0.0f : round ? side * 0.5f : std::min(12.0f, side * 0.12f));
}

void UiDrawer::button(ImDrawList* list, const engine::Scene& scene, const engine::Button& b,
                      glm::vec2 window, glm::vec2 pointer, bool show_keys) const {
    const engine::ScreenRect r = UiLayout::rect(b, window);
    const bool pressable = b.pressable();
    glm::vec4 face = b.color;
    // The order of the tests sets the priority: a button that cannot be pressed stays grey even
    // under the pointer, and a held one is darkened rather than lit.
    if (!pressable) {
        face = greyed(face);
    } else if (pointers_.holds(b) || b.held()) {
        face = darker(face, 0.25f);
    } else if (r.contains(pointer)) {
        face = lighter(face, 0.15f);
    }
    const float side = std::min(r.size.x, r.size.y);
    const bool round = UiPainter::round_sprite(b.sprite);
    // A fully transparent face draws no shape, but the icon, label and key badge below are still
    // drawn.
    if (face.w > 0.0f) {
        if (round) {
            ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(face.x, face.y, face.z, face.w));
            list->AddCircleFilled({r.center().x, r.center().y}, side * 0.5f, col, 48);
            list->AddCircle({r.center().x, r.center().y}, side * 0.5f,
                            ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 0.35f * face.w)), 48,
                            std::max(1.0f, side * 0.03f));
        } else {
            painter_.panel(list, r, face, std::min(side * 0.22f, 18.0f));
        }
    }
    // Chosen from the face after the state tint, so the ink follows the colour really shown and
    // can switch when a press darkens the face.
    const glm::vec4 ink = label_color(face);
    const std::string label = UiLayout::plain_text(b.label);
    // For a round sprite the name has already set the button's shape, so it is not drawn a second
    // time as an icon.
    if (!b.sprite.empty() && !round) {
        // An icon alone sits in the middle at 60% of the shorter side; next to a label it shrinks
        // to 42% and moves to the left end.
        const float icon_side = label.empty() ? side * 0.6f : side * 0.42f;
        const glm::vec2 at =
            label.empty() ? r.center() : glm::vec2(r.min.x + side * 0.5f, r.center().y);
        painter_.icon(list, b.sprite, {at - glm::vec2(icon_side * 0.5f), glm::vec2(icon_side)},
                      pressable ? ink : greyed(ink));
    }
    if (!label.empty()) {
        float px = std::clamp(r.size.y * 0.4f, UiLayout::kMinFontPixels, 64.0f);
        const glm::vec2 size = painter_.measure(label, px, true);
        // Shrinks a label wider than 90% of the button in proportion to the excess: at 40 pixels,
        // a 240 pixel label on a 200 pixel button drops to 40 * 180 / 240 = 30. It stops at the
        // minimum readable size.
        if (size.x > r.size.x * 0.9f && size.x > 0.0f)
            px = std::max(UiLayout::kMinFontPixels, px * r.size.x * 0.9f / size.x);
        painter_.text(list, label, px, pressable ? ink : greyed(ink), r,
                      engine::TextAlignment::middle_center, true, false);
    }
    if (show_keys && InputMapper::reachable(scene, b, window)) {
        const std::string key = keys_.shown_key_label(scene, b, window);
        if (!key.empty()) {
            const float px = std::clamp(side * 0.2f, 11.0f, 18.0f * UiLayout::scale(b, window));
            const glm::vec2 size =
                painter_.measure(key, px, true) + glm::vec2(px * 0.6f, px * 0.2f);
            // The badge hangs over the top right corner, a fifth of its width past the right edge
            // and a fifth of its height above the top.
            const engine::ScreenRect badge{{r.max().x - size.x * 0.8f, r.min.y - size.y * 0.2f},
                                           size};
            painter_.rect(list, badge, {0.05f, 0.05f, 0.08f, 0.8f}, px * 0.3f);
            painter_.text(list, key, px, {1.0f, 0.9f, 0.4f, 1.0f}, badge,
                          engine::TextAlignment::middle_center, true, false);
        }
    }
}

void UiDrawer::slider(ImDrawList* list, const engine::Slider& s, glm::vec2 window) const {
    const engine::ScreenRect r = UiLayout::rect(s, window);
    const bool live = s.interactable && s.is_active_and_enabled();
    const float track_h = std::max(4.0f, r.size.y * 0.3f);
    // The track is a centred strip 30% as high as the widget, but at least 4 pixels, so a very
    // flat slider stays visible.
    const engine::ScreenRect track{{r.min.x, r.center().y - track_h * 0.5f}, {r.size.x, track_h}};
    painter_.rect(list, track, {0.1f, 0.1f, 0.14f, 0.8f}, track_h * 0.5f);
    const float t = s.normalized_value();
    const glm::vec4 accent =
        live ? glm::vec4(0.98f, 0.72f, 0.15f, 1.0f) : glm::vec4(0.5f, 0.5f, 0.5f, 0.8f);
    painter_.rect(list, {track.min, {track.size.x * t, track.size.y}}, accent, track_h * 0.5f);
    // This is a radius, not a width: a slider 20 pixels high has a 6 pixel track and a knob 20
    // pixels across. At both ends the knob's centre lies on the track's end, so half of it reaches
    // past.
    const float knob = std::max(track_h, r.size.y * 0.5f);
    const ImVec2 centre{r.min.x + r.size.x * t, r.center().y};
    list->AddCircleFilled(centre, knob,
                          ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, live ? 1.0f : 0.6f)), 32);
    list->AddCircle(centre, knob, ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 0.4f)), 32, 1.5f);
}

void UiDrawer::text(ImDrawList* list, const engine::Text& t, glm::vec2 window,
                    bool show_keys) const {
    // Tags are removed before measuring or drawing, and key_line gets the same stripped string, so
    // its measurements fit what is on screen.
    const std::string plain = UiLayout::plain_text(t.text);
    if (plain.empty()) return;
    painter_.text(list, plain, UiLayout::font_pixels(t, window), t.color, UiLayout::rect(t, window),
                  t.alignment, t.bold);
    if (show_keys) key_line(list, t, plain, window);
}

// Finds the keys for a card, works out where the card's text really ends up inside its rectangle,
// and puts a small plate with the keys next to that block.
void UiDrawer::key_line(ImDrawList* list, const engine::Text& t, std::string_view plain,
                        glm::vec2 window) const {
    if (t.color.w <= 0.0f) return;
    const CardKeys cards(keys_);
    // The level's own line comes first for the objective text; if it is empty, the keys are looked
    // up from the card's words as for other texts.
    std::string keys = objective_text(t) ? cards.objective_line(GameConstants::currentLevel) : "";
    if (keys.empty()) keys = cards.line(plain);
    if (keys.empty()) return;
    const engine::ScreenRect r = UiLayout::rect(t, window);
    const float text_px = UiLayout::font_pixels(t, window);
    // Measured with the rectangle's width as the wrap limit, as the painter wraps it, so the block
    // has the height of the wrapped text and not of one long line.
    const glm::vec2 text_size = painter_.measure(plain, text_px, t.bold, r.size.x);
    const engine::ScreenRect block{UiLayout::align(r, text_size, t.alignment), text_size};
    // As wide as the card at most, so it stays on the card's panel.
    float px = std::max(UiLayout::kMinFontPixels, text_px * 0.7f);
    // The extra 10% allows for the plate's padding. If 440 pixels are wanted on a 300 pixel card,
    // a size of 22 drops to 15.
    const float wide = painter_.measure(keys, px, true).x * 1.1f;
    if (wide > r.size.x && wide > 0.0f)
        px = std::max(UiLayout::kMinFontPixels, px * r.size.x / wide);
    const glm::vec2 pad{px * 0.5f, px * 0.15f};
    // Measured again because the size may just have been reduced.
    const glm::vec2 size = painter_.measure(keys, px, true) + pad * 2.0f;
    const engine::ScreenRect at = CardKeys::place(block, size, window, px * 0.2f);
    // The plate's alpha follows the text's alpha, so the two fade together.
    painter_.rect(list, at, {0.05f, 0.05f, 0.08f, 0.75f * t.color.w}, px * 0.4f);
    painter_.text(list, keys, px, {1.0f, 0.9f, 0.4f, t.color.w}, at,
                  engine::TextAlignment::middle_center, true, false);
}

}  // namespace velmaro::desktop
