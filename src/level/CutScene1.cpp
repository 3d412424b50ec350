/*
 * Plays the fire opening as one sequence; the fire is switched on before the overlay goes, so no
 * fireless scene shows.
 */
#include "level/CutScene1.hpp"

#include "level/HudGroups.hpp"
#include "level/LoadingOverlay.hpp"

namespace velmaro {

void CutScene1::start() { start_sequence(timetable()); }

engine::Sequence CutScene1::timetable() {
    co_await engine::wait(kFireAfter);
    hud::set_active(fire, true);
    LoadingOverlay::hide();
    co_await engine::wait(delay);
    game_object().set_active(false);
}

}  // namespace velmaro
