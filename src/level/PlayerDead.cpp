/*
 * Turns the aircraft's death into the HUD's level-fail dialog, whoever the killer was.
 */
#include "level/PlayerDead.hpp"

#include "level/GpUiManager.hpp"

namespace velmaro {

void PlayerDead::OnDead(engine::GameObject* /*killer*/) {
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLevelFailDialogue();
}

}  // namespace velmaro
