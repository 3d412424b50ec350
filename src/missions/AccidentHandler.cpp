/*
 * Plays a car crash as one timed sequence, started on enable: the slow car sets off, the crash
 * sound leads the impact by half a second, and the wreck replaces both cars before the objective
 * is requested.
 */
#include "missions/AccidentHandler.hpp"

#include "gameplay/SoundManager.hpp"
#include "level/HudGroups.hpp"
#include "platform/PathMover.hpp"

namespace velmaro {

using hud::set_active;

void AccidentHandler::on_enable() { start_sequence(crash()); }

engine::Sequence AccidentHandler::crash() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetCarEngineSound(true);
    co_await engine::wait(timeDelay);

    if (engine::GameObject* car = slowCar.get()) {
        if (auto* mover = car->get_component<platform::PathMover>()) mover->start_moving();
    }
    // timeOfHit counts from the slow car's start: at 3.0 the sound plays after 2.5 seconds and the
    // particle shows at 3.0.
    co_await engine::wait(timeOfHit - kCrashLead);

    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->SetCarEngineSound(false);
        sound->PlayCarCrashSound();
    }
    co_await engine::wait(kCrashLead);

    set_active(hitParticle, true);
    co_await engine::wait(kImpactShown);

    set_active(cutSceneCam, false);
    set_active(damagedCar, true);
    set_active(fastCar, false);
    set_active(slowCar, false);
    set_active(dyingPerson, true);
    set_active(hitParticle, false);
    set_active(dummySpot, true);
    ShowLevelObjective.raise();
}

}  // namespace velmaro
