#include "desktop/hud/FlightGauge.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/hud/UiLayout.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/GpUiManager.hpp"

namespace velmaro::desktop {

std::string FlightGauge::label(float fill, float drain_per_second) {
    if (drain_per_second <= 0.0f) return "";
    // Whole seconds, rounded down: the bar never promises more flight than it holds.
    const int seconds = static_cast<int>(std::floor(std::max(fill, 0.0f) / drain_per_second));
    return std::to_string(seconds) + " s of flight";
}

void FlightGauge::draw_on(ImDrawList* list, const engine::Image& bar, glm::vec2 window) const {
    const GpUiManager* hud = GpUiManager::instance.get();
    if (hud == nullptr || hud->staminaFiller.get() != &bar) return;
    // Only the robot flies: the car and the jet leave the bar as it is.
    const GamePlayManager* coordinator = GamePlayManager::instance.get();
    const HeroCtrl* robot = coordinator ? coordinator->playerController.get() : nullptr;
    if (robot == nullptr || !robot->is_active_and_enabled()) return;
    const std::string text = label(bar.fill_amount(), hud->staminaDecreaseAmount);
    if (text.empty()) return;
    const engine::ScreenRect r = UiLayout::rect(bar, window);
    const float px = std::max(UiLayout::kMinFontPixels, r.size.y * 0.85f);
    const engine::ScreenRect inside{r.min, {r.size.x - px * 0.4f, r.size.y}};
    painter_.text(list, text, px, {1.0f, 1.0f, 1.0f, bar.color.w}, inside,
                  engine::TextAlignment::middle_right, true);
}

}  // namespace velmaro::desktop
