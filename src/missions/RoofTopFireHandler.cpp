/*
 * Starts one timed swap: once delay seconds have passed, the cutscene camera and dummy vehicles go
 * off, their real counterparts come on, and ShowLevelObjective is raised last.
 */
#include "missions/RoofTopFireHandler.hpp"

#include "level/HudGroups.hpp"

namespace velmaro {

using hud::set_active;

void RoofTopFireHandler::start() { start_sequence(arrival()); }

engine::Sequence RoofTopFireHandler::arrival() {
    co_await engine::wait(delay);
    set_active(cutSceneCam, false);
    set_active(dummyAmbulance, false);
    set_active(dummyFireCar, false);
    set_active(characters, true);
    set_active(realAmbulance, true);
    set_active(realFireCar, true);
    set_active(pickingPoint, true);
    ShowLevelObjective.raise();
}

}  // namespace velmaro
