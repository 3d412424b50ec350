/*
 * Sets off the explosion and shows the damaged car in place of the repaired one, then waits five
 * seconds before revealing the pick-up spot, ending the camera shot and raising
 * ShowLevelObjective.
 */
#include "missions/petrolPumpBlastHandler.hpp"

#include "gameplay/SoundManager.hpp"
#include "level/HudGroups.hpp"

namespace velmaro {

using hud::set_active;

void petrolPumpBlastHandler::start() { start_sequence(blast()); }

engine::Sequence petrolPumpBlastHandler::blast() {
    set_active(explosionParticles, true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBlastSound();
    set_active(damagedCar, true);
    set_active(repairedCar, false);
    co_await engine::wait(kAftermath);
    set_active(pickingSpot, true);
    set_active(cutSceneCam, false);
    ShowLevelObjective.raise();
}

}  // namespace velmaro
