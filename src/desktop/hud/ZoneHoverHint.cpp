#include "desktop/hud/ZoneHoverHint.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/hud/HudControls.hpp"
#include "desktop/hud/UiLayout.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "gameplay/JetController.hpp"
#include "gameplay/JetToRobotConversionTriger.hpp"

namespace velmaro::desktop {

namespace {

// A button's label with the keys that press it: "LAND (2)", or the label alone when unbound.
std::string with_keys(const char* label, const std::string& keys) {
    return keys.empty() ? label : std::string(label) + " (" + keys + ")";
}

}  // namespace

bool ZoneHoverHint::held_back(const engine::Scene& scene) {
    // The sensor rides on the flying car, so it is out only while the player flies.
    for (const JetToRobotConversionTriger* zone :
         scene.find_components<JetToRobotConversionTriger>()) {
        if (zone->isCity && zone->is_active_and_enabled()) return true;
    }
    return false;
}

bool ZoneHoverHint::stick_pushed() {
    return std::abs(engine::Input::axis(JetController::kVerticalAxis)) > kStickDead ||
           std::abs(engine::Input::axis(JetController::kHorizontalAxis)) > kStickDead;
}

std::string ZoneHoverHint::text(const InputMapper& keys) {
    return "The flying car cannot fly here: " +
           with_keys("LAND", keys.keys_for("GroundCarActivePressed")) +
           ", drive out onto the open road, " +
           with_keys("TAKE OFF", keys.keys_for("FlyingCarPressed"));
}

void ZoneHoverHint::update(bool held_back, bool stick, float seconds) {
    hovered_ = held_back ? hovered_ + seconds : 0.0f;
    shown_ = held_back && (stick || hovered_ >= kHover);
}

engine::ScreenRect ZoneHoverHint::place(glm::vec2 size, glm::vec2 window,
                                        const std::vector<engine::ScreenRect>& controls) {
    // The flying car fills the middle of the view; the hint's centre goes on one of these.
    const float heights[] = {0.3f, 0.64f, 0.78f, 0.12f};
    const float x = std::max(0.0f, (window.x - size.x) * 0.5f);
    auto at = [&](float height) {
        return engine::ScreenRect{{x, window.y * height - size.y * 0.5f}, size};
    };
    for (const float height : heights) {
        const engine::ScreenRect r = at(height);
        const bool clear = std::none_of(controls.begin(), controls.end(),
                                        [&](const auto& c) { return HudControls::overlap(r, c); });
        if (clear) return r;
    }
    return at(heights[0]);
}

void ZoneHoverHint::draw(ImDrawList* list, const UiPainter& painter, const InputMapper& keys,
                         glm::vec2 window, const std::vector<engine::ScreenRect>& controls) const {
    if (!shown_) return;
    const std::string line = text(keys);
    const float scale = window.y / 720.0f;
    const float px = std::max(UiLayout::kMinFontPixels, 22.0f * scale);
    // Two lines at most, narrow enough to sit between the minimap and the buttons.
    const float wrap = std::min(window.x * 0.6f, 640.0f * scale);
    const glm::vec2 pad{px * 0.8f, px * 0.45f};
    const glm::vec2 text_size = painter.measure(line, px, true, wrap);
    const engine::ScreenRect at = place(text_size + pad * 2.0f, window, controls);
    painter.rect(list, at, {0.05f, 0.05f, 0.08f, 0.82f}, px * 0.45f);
    painter.frame(list, at, {1.0f, 0.75f, 0.2f, 0.9f}, px * 0.45f, std::max(1.0f, 1.5f * scale));
    // A pixel to spare each side, so the lines break where they were measured.
    const engine::ScreenRect inner{at.min + pad - glm::vec2(1.0f, 0.0f),
                                   text_size + glm::vec2(2.0f, 0.0f)};
    painter.text(list, line, px, {1.0f, 0.9f, 0.4f, 1.0f}, inner,
                 engine::TextAlignment::middle_center, true, false);
}

}  // namespace velmaro::desktop
