/*
 * Switches off the coordinator's loading object, at once through hide() or one frame after
 * start(), and does nothing without a coordinator.
 */
#include "level/LoadingOverlay.hpp"

#include "gameplay/GamePlayManager.hpp"
#include "level/HudGroups.hpp"

namespace velmaro {

void LoadingOverlay::hide() {
    if (GamePlayManager* coordinator = GamePlayManager::instance.get()) {
        hud::set_active(coordinator->loading, false);
    }
}

void LoadingOverlay::start() { start_sequence(lift()); }

engine::Sequence LoadingOverlay::lift() {
    co_await engine::next_frame{};
    hide();
}

}  // namespace velmaro
