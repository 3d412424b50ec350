/*
 * Asks the HUD manager for the failure reason on enable, if one exists.
 */
#include "level/ShowReasonOnOpen.hpp"

#include "level/GpUiManager.hpp"

namespace velmaro {

void ShowReasonOnOpen::on_enable() {
    if (GpUiManager* hud = GpUiManager::instance.get()) hud->ShowReason();
}

}  // namespace velmaro
