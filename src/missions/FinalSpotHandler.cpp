/*
 * Ends a rescue on the player's first valid arrival: the controls stop at once, while the
 * level-complete event follows from a sequence after a delay. The analytics event is logged on
 * arrival and does not wait for that sequence.
 */
#include "missions/FinalSpotHandler.hpp"

#include <string>

#include "gameplay/GroundCarController.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "gameplay/JetController.hpp"
#include "level/GpUiManager.hpp"
#include "missions/SpotMarker.hpp"
#include "services/CustomAnalytics.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {

template <typename T>
T* on_self_or_above(engine::GameObject& object) {
    // The controller may sit on a parent of the object that entered, so the search climbs from
    // that object and the nearest match wins.
    for (engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (T* found = o->get_component<T>()) return found;
    }
    return nullptr;
}

}  // namespace

void FinalSpotHandler::on_trigger_enter(engine::GameObject& other) {
    if (once || !SpotMarker::is_player(other) || !SpotMarker::brings_person(rescuer)) return;
    // Set before the delay starts, so entering again while it runs cannot complete the level
    // twice.
    once = true;
    if (GpUiManager* hud = GpUiManager::instance.get()) hud->goal_met();
    stop_controls(other);
    start_sequence(completion());
    // On level index 3 this logs "Level_Completed_No_3".
    CustomAnalytics::logDesignEvent(kCompletedEvent + std::to_string(GameConstants::currentLevel));
}

// In the vehicle levels the car or the flying car arrives, not the robot: its own controller
// stops instead, and an arrival with neither still completes the level.
void FinalSpotHandler::stop_controls(engine::GameObject& other) {
    if (HeroCtrl* robot = on_self_or_above<HeroCtrl>(other)) {
        robot->set_enabled(false);
    } else if (auto* car = on_self_or_above<GroundCarController>(other)) {
        car->set_enabled(false);
    } else if (auto* flyingCar = on_self_or_above<JetController>(other)) {
        flyingCar->set_enabled(false);
    }
}

engine::Sequence FinalSpotHandler::completion() {
    co_await engine::wait(kCompletionDelay);
    LevelCompleteHandler.raise();
    SpotMarker::hide_marker(game_object());
}

}  // namespace velmaro
