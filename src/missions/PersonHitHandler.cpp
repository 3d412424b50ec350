/*
 * Runs a street accident as one timed sequence: the pedestrian walks, is stopped and stumbles, and
 * after the aftermath is replaced by the injured person. The traffic car stays hidden from awake
 * until the objective has been requested.
 */
#include "missions/PersonHitHandler.hpp"

#include "gameplay/SoundManager.hpp"
#include "level/HudGroups.hpp"

namespace velmaro {

using hud::set_active;

void PersonHitHandler::awake() { set_active(trafficCar, false); }

void PersonHitHandler::start() {
    // The lookups come before the sequence, which uses both references; without a walking person,
    // its steps skip whatever is unset.
    if (engine::GameObject* person = walkingPerson.get()) {
        walkingPersonMovement = person->get_component<platform::PathMover>();
        walk = person->get_component<engine::AnimationController>();
    }
    start_sequence(accident());
}

engine::Sequence PersonHitHandler::accident() {
    co_await engine::wait(walkingDelay);
    if (auto* mover = walkingPersonMovement.get()) mover->start_moving();
    // hitDelay counts from the first step, so the hit falls walkingDelay + hitDelay after the
    // sequence begins.
    co_await engine::wait(hitDelay);

    if (auto* mover = walkingPersonMovement.get()) mover->stop();
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOuchSound();
    if (auto* controller = walk.get()) controller->set_bool(kStumble, true);
    for (const auto& wheel : wheelAnims) {
        if (auto* anim = wheel.get()) anim->stop();
    }
    co_await engine::wait(kAftermath);

    set_active(cutSceneCam, false);
    set_active(pickingSpot, true);
    set_active(realInjuredPerson, true);
    set_active(walkingPerson, false);
    ShowLevelObjective.raise();
    set_active(trafficCar, true);
}

}  // namespace velmaro
