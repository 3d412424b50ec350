/*
 * Returns the shared game state to zero and false in one call; a field added later needs its own
 * line here.
 */
#include "state/GameConstants.hpp"

namespace velmaro {

void GameConstants::reset() {
    currentLevel = 0;
    PlayLevel = false;
    TakeToSs = false;
    takeToMm = false;
    isWatchVideoLevel = false;
    levelComplete = false;
    levelFailed = false;
    currentRobot = 0;
    reasonOfFailure = 0;
    isShowingWarning = false;
    gameStartTime = 0;
    difference = TimeSpan{0};
    adjustTimer = false;
}

}  // namespace velmaro
