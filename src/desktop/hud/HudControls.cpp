/*
 * Gathers the screen rectangles that other HUD drawings must stay out of, and answers geometry
 * questions about them. The list starts from the scene's widgets, loses its doubled buttons in
 * drop_covered and gains the minimap last. Callers that need no names pass it through rects, and
 * test single rectangles with overlap or touches, all in the same window pixels. Nothing is
 * cached, so each call to of reads the scene as it stands.
 */
#include "desktop/hud/HudControls.hpp"

#include <algorithm>
#include <array>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>
#include <string_view>

#include "desktop/hud/HudVisibility.hpp"
#include "desktop/hud/MiniMapPanel.hpp"
#include "desktop/hud/TouchStick.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "scenes/ScreenMarker.hpp"

namespace velmaro::desktop {

std::vector<HudControls::Control> HudControls::of(const engine::Scene& scene, glm::vec2 window) {
    std::vector<Control> out;
    const HudVisibility hud(scene);
    for (const engine::Widget* w : engine::Widget::draw_list(scene)) {
        if (!w->visible() || hud.hidden(*w) || in_dialog(w->game_object())) continue;
        const bool button = dynamic_cast<const engine::Button*>(w) != nullptr;
        // An image counts only when its object passes is_panel or is_stick; other images and
        // labels fall out at the next test.
        const bool panel = dynamic_cast<const engine::Image*>(w) != nullptr &&
                           (is_panel(w->game_object()) || is_stick(w->game_object()));
        if (!button && !panel) continue;
        const engine::ScreenRect r = w->screen_rect(window);
        // A full-screen shade is a backdrop, not a control.
        if (r.size.x >= window.x && r.size.y >= window.y) continue;
        out.push_back({w->game_object().path(), r});
    }
    drop_covered(out, scene, window);
    // MiniMapPanel paints the map itself, so its rectangle is added by hand, and only while the
    // HUD and the map both show.
    if (hud.hud_shown() && MiniMapPanel::shown(scene))
        out.push_back({"MiniMap", MiniMapPanel::rect(window)});
    return out;
}

// A button laid exactly over another that raises the same handler stands in for it (the
// tutorial's FLY over the HUD's): one control to the player, so listed once.
void HudControls::drop_covered(std::vector<Control>& controls, const engine::Scene& scene,
                               glm::vec2 window) {
    std::vector<const engine::Button*> buttons;  // back to front
    for (const engine::Widget* w : engine::Widget::draw_list(scene)) {
        const auto* b = dynamic_cast<const engine::Button*>(w);
        if (b != nullptr && b->visible()) buttons.push_back(b);
    }
    // Position and size may each differ by less than half a pixel per axis: left edges at 100.0
    // and 100.4 match, 100.0 and 100.6 do not.
    const auto same_place = [window](const engine::Button& a, const engine::Button& b) {
        const engine::ScreenRect ra = a.screen_rect(window), rb = b.screen_rect(window);
        return glm::all(glm::lessThan(glm::abs(ra.min - rb.min), glm::vec2(0.5f))) &&
               glm::all(glm::lessThan(glm::abs(ra.size - rb.size), glm::vec2(0.5f)));
    };
    const auto shares_a_handler = [](const engine::Button& a, const engine::Button& b) {
        // One shared binding is enough, but its name and argument must both match, so buttons
        // raising one handler with different arguments stay separate controls.
        for (const engine::Binding& x : a.bindings()) {
            if (b.has_binding(x.name, x.arg)) return true;
        }
        return false;
    };
    std::vector<std::string> covered;
    // The list runs back to front and over starts past under, so the button further back is the
    // one dropped. Of three alike in a stack, the last stays. A path may be noted twice, which
    // does no harm as it is only searched for.
    for (std::size_t under = 0; under < buttons.size(); ++under) {
        for (std::size_t over = under + 1; over < buttons.size(); ++over) {
            if (same_place(*buttons[under], *buttons[over]) &&
                shares_a_handler(*buttons[under], *buttons[over]))
                covered.push_back(buttons[under]->game_object().path());
        }
    }
    std::erase_if(controls, [&](const Control& c) {
        return std::find(covered.begin(), covered.end(), c.name) != covered.end();
    });
}

std::vector<engine::ScreenRect> HudControls::rects(const std::vector<Control>& controls) {
    std::vector<engine::ScreenRect> out;
    out.reserve(controls.size());
    for (const Control& c : controls) out.push_back(c.rect);
    return out;
}

bool HudControls::overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    // Rectangles that lie apart give a negative extent and fail the same test as those that merely
    // touch. An overlap of up to half a pixel on either axis is let pass as rounding.
    const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
    return hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f;
}

bool HudControls::touches(const engine::ScreenRect& rect, glm::vec2 at, float radius) {
    // The nearest point of the rectangle decides. With a right edge at 200 and a centre level with
    // it at 210, the distance is 10, so a radius of 24 touches. A centre inside is its own nearest
    // point, at distance 0.
    const glm::vec2 nearest = glm::clamp(at, rect.min, rect.max());
    return glm::distance(nearest, at) < radius;
}

bool HudControls::in_dialog(const engine::GameObject& object) {
    // The walk starts at the object itself, so a dialog marker on it counts as well as one on a
    // parent.
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* marker = o->get_component<ScreenMarker>();
            marker != nullptr && marker->kind == ScreenMarker::Kind::Dialog)
            return true;
    }
    return false;
}

// A movement stick's base; its knob is a part of it.
bool HudControls::is_stick(const engine::GameObject& object) {
    return TouchStick::is_stick(object) && object.name() != TouchStick::kKnob;
}

// The HUD puts a panel behind each group of pieces under one of these names.
bool HudControls::is_panel(const engine::GameObject& object) {
    static constexpr std::array<std::string_view, 3> kPanels{"Back", "Area", "Pad"};
    return std::find(kPanels.begin(), kPanels.end(), object.name()) != kPanels.end();
}

}  // namespace velmaro::desktop
