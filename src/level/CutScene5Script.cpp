/*
 * Swaps the three car models on a timetable of 7.5 seconds in all (3 + 1.5 + 3); each new model
 * goes on before the old one goes off.
 */
#include "level/CutScene5Script.hpp"

#include "level/HudGroups.hpp"
#include "level/LoadingOverlay.hpp"

namespace velmaro {

using hud::set_active;

void CutScene5Script::start() { start_sequence(timetable()); }

engine::Sequence CutScene5Script::timetable() {
    LoadingOverlay::hide();
    co_await engine::wait(kParked);
    set_active(car_animated, true);
    set_active(car_dummy, false);
    co_await engine::wait(kMorph);
    set_active(car_flying, true);
    set_active(car_animated, false);
    co_await engine::wait(kFlying);
    game_object().set_active(false);
}

}  // namespace velmaro
