/*
 * Pauses the game through the HUD when the overlay is enabled, and resumes it from Close unless
 * the level has ended.
 */
#include "level/TutorialOverlay.hpp"

#include "engine/core/GameObject.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

void TutorialOverlay::on_enable() {
    if (GpUiManager* hud = GpUiManager::instance.get()) hud->SetGamePaused(true);
}

void TutorialOverlay::Close() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonClickSound();
    // Done before the check below, so the overlay disappears even when play is not resumed.
    game_object().set_active(false);
    // A level that ended behind the overlay stays ended.
    if (GameConstants::level_ended()) return;
    if (GpUiManager* hud = GpUiManager::instance.get()) hud->SetGamePaused(false);
}

}  // namespace velmaro
