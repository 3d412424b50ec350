/*
 * Swaps the jet for the robot once, turning the robot on first so that neither is missing between.
 */
#include "level/CutSceneHandler.hpp"

#include "level/HudGroups.hpp"

namespace velmaro {

using hud::set_active;

void CutSceneHandler::start() { start_sequence(timetable()); }

engine::Sequence CutSceneHandler::timetable() {
    co_await engine::wait(kJetShown);
    set_active(robotransform, true);
    set_active(jet, false);
}

}  // namespace velmaro
