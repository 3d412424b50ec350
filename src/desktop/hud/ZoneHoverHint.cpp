#include "desktop/hud/ZoneHoverHint.hpp"

#include <algorithm>
#include <cmath>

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

void ZoneHoverHint::draw(ImDrawList* list, const UiPainter& painter, const InputMapper& keys,
                         glm::vec2 window) const {
    if (!shown_) return;
    const std::string line = text(keys);
    const float scale = window.y / 720.0f;
    float px = 22.0f * scale;
    // One line, kept inside the window on a narrow screen.
    const float widest = window.x * 0.9f;
    if (const float wide = painter.measure(line, px, true).x; wide > widest && wide > 0.0f)
        px *= widest / wide;
    const glm::vec2 pad{px * 0.8f, px * 0.45f};
    const glm::vec2 size = painter.measure(line, px, true) + pad * 2.0f;
    // Above the flying car, under the top of the HUD.
    const engine::ScreenRect at{{(window.x - size.x) * 0.5f, window.y * 0.27f}, size};
    painter.rect(list, at, {0.05f, 0.05f, 0.08f, 0.82f}, px * 0.45f);
    painter.frame(list, at, {1.0f, 0.75f, 0.2f, 0.9f}, px * 0.45f, std::max(1.0f, 1.5f * scale));
    painter.text(list, line, px, {1.0f, 0.9f, 0.4f, 1.0f}, at, engine::TextAlignment::middle_center,
                 true, false);
}

}  // namespace velmaro::desktop
