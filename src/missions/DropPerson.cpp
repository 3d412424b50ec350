/*
 * Reacts once to the player's arrival with the person, hiding the spot's marker and map point
 * before telling its listeners.
 */
#include "missions/DropPerson.hpp"

#include "missions/SpotMarker.hpp"

namespace velmaro {

void DropPerson::on_trigger_enter(engine::GameObject& other) {
    if (once || !SpotMarker::is_player(other) || !SpotMarker::brings_person(rescuer)) return;
    once = true;
    SpotMarker::hide_marker(game_object());
    if (engine::GameObject* point = mapPoint.get()) point->set_active(false);
    OnDropingPosition.raise();
    // Comes last because a binding may end this spot.
    SpotMarker::call(reached);
}

}  // namespace velmaro
