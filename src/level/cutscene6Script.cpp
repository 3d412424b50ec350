/*
 * Runs a one-shot timed sequence from start, swapping two scene objects.
 */
#include "level/cutscene6Script.hpp"

#include "level/HudGroups.hpp"
#include "level/LoadingOverlay.hpp"

namespace velmaro {

using hud::set_active;

void cutscene6Script::start() { start_sequence(timetable()); }

engine::Sequence cutscene6Script::timetable() {
    LoadingOverlay::hide();
    co_await engine::wait(kParked);
    // The swap comes at 4 s and the switch-off at 7 s.
    set_active(robo_animated, true);
    set_active(car_dummy, false);
    co_await engine::wait(kMorph);
    game_object().set_active(false);
}

}  // namespace velmaro
