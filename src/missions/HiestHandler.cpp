/*
 * Requests the objective on every enable, then reveals the criminals; the picking position waits
 * for its own call.
 */
#include "missions/HiestHandler.hpp"

#include "level/HudGroups.hpp"

namespace velmaro {

using hud::set_active;

void HiestHandler::on_enable() {
    ShowLevelObjective.raise();
    set_active(realCriminals, true);
}

void HiestHandler::ShowPickingPosition() { set_active(pickingPosition, true); }

}  // namespace velmaro
