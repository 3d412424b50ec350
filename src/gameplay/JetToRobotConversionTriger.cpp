/*
 * Keeps isCity in step with the trigger callbacks, after counts has filtered out other levels and
 * objects. The stay callback sets the flag, the zone speed and the button, while exit and
 * on_disable both clear up through leave_zone; only exit restores the speed.
 */
#include "gameplay/JetToRobotConversionTriger.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

void JetToRobotConversionTriger::start() {
    // A later sensor takes over only if it starts once the earlier one is no longer alive.
    if (!JtoC.alive()) JtoC = *this;
}

bool JetToRobotConversionTriger::counts(const engine::GameObject& other) {
    return GameConstants::is_vehicle_level(GameConstants::currentLevel) &&
           other.compare_tag(kZoneTag);
}

void JetToRobotConversionTriger::on_trigger_stay(engine::GameObject& other) {
    if (!counts(other)) return;
    // Read before the flag is set, so the entry is logged once per visit although the stay
    // callback can repeat.
    const bool entering = !isCity;
    isCity = true;
    if (FlightSystem* flight = FlightSystemhandler.get()) flight->forward_speed = kZoneSpeed;
    if (entering) {
        engine::Log::write("JetToRobotConversionTriger: in the city zone " + other.name() +
                           ", forward speed " + std::to_string(static_cast<int>(kZoneSpeed)));
    }
    engine::GameObject* button = groundcarbutton.get();
    if (button != nullptr && !button->active_self()) button->set_active(true);
}

void JetToRobotConversionTriger::on_trigger_exit(engine::GameObject& other) {
    if (!counts(other)) return;
    leave_zone();
    if (FlightSystem* flight = FlightSystemhandler.get()) flight->forward_speed = kCruiseSpeed;
}

// A sensor taken out of the world gets no exit: the jet landed or was put away in the zone.
void JetToRobotConversionTriger::on_disable() {
    if (isCity) leave_zone();
}

void JetToRobotConversionTriger::leave_zone() {
    if (isCity) engine::Log::write("JetToRobotConversionTriger: out of the city zone");
    isCity = false;
    if (engine::GameObject* button = groundcarbutton.get()) button->set_active(false);
}

}  // namespace velmaro
