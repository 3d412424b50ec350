/*
 * Answers the player's first entry once. The destination is activated before the event and the
 * bindings run, so whatever they trigger already finds it revealed.
 */
#include "missions/PickUpHandler.hpp"

#include "missions/SpotMarker.hpp"

namespace velmaro {

void PickUpHandler::on_trigger_enter(engine::GameObject& other) {
    if (once || !SpotMarker::is_player(other)) return;
    once = true;
    if (engine::GameObject* destination = finalSpot.get()) destination->set_active(true);
    SpotMarker::hide_marker(game_object());
    if (engine::GameObject* point = mapPoint.get()) point->set_active(false);
    OnPickingPosition.raise();
    SpotMarker::call(reached);
}

}  // namespace velmaro
