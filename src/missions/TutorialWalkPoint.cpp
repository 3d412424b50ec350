/*
 * Turns the player's first entry into one call on the tutorial, chosen by isLevelComplete.
 */
#include "missions/TutorialWalkPoint.hpp"

#include "missions/SpotMarker.hpp"

namespace velmaro {

void TutorialWalkPoint::on_trigger_enter(engine::GameObject& other) {
    if (once || !SpotMarker::is_player(other)) return;
    // Set before the handler check, so an entry without a handler still uses up the point.
    once = true;
    TutorialHandler* tutorial = tutorialHandler.get();
    if (tutorial == nullptr) return;
    if (isLevelComplete) {
        tutorial->FinalPointReached();
    } else {
        tutorial->JoyStickTutorialEnd();
    }
}

}  // namespace velmaro
