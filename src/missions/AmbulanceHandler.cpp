/*
 * Stages an ambulance breakdown as one timed sequence from start: it drives, stalls twice, stops,
 * and is swapped for the parked one. With no added delays the reveal comes 8.8 seconds in (5 + 0.4
 * + 0.4 + 3).
 */
#include "missions/AmbulanceHandler.hpp"

#include "gameplay/SoundManager.hpp"
#include "level/HudGroups.hpp"

namespace velmaro {

using hud::set_active;

void AmbulanceHandler::start() { start_sequence(breakdown()); }

engine::Sequence AmbulanceHandler::breakdown() {
    co_await engine::wait(kDrivesFor);
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetIgnitionFailureSound(true);
    // The engine coughs twice before it dies.
    if (auto* mover = ambulance.get()) mover->pause_for(kStall);
    // The wait runs alongside the 0.2 second pause, so the ambulance rolls for about 0.2 seconds
    // before the next stall.
    co_await engine::wait(kBetweenStalls);
    if (auto* mover = ambulance.get()) mover->pause_for(kStall);
    co_await engine::wait(kBetweenStalls);
    if (auto* mover = ambulance.get()) mover->stop();
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetIgnitionFailureSound(false);
    co_await engine::wait(kStandsFor);

    set_active(cutSceneCam, false);
    set_active(patient, true);
    set_active(ambulanceDriver, true);
    set_active(pickingSpot, true);
    set_active(dummyAmbulance, true);
    if (auto* mover = ambulance.get()) mover->game_object().set_active(false);
    ShowLevelObjective.raise();
}

}  // namespace velmaro
