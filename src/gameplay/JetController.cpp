/*
 * Turns the stick and two weapon buttons into settings and calls on a flight component and a
 * weapon component. The button handlers only leave a selected weapon and the fire flag behind;
 * update reads the flag after steering, so without a flight component nothing is fired either.
 */
#include "gameplay/JetController.hpp"

#include "combat/WeaponController.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "gameplay/JetToRobotConversionTriger.hpp"

namespace velmaro {

void JetController::awake() {
    if (!flight.alive()) flight = game_object().get_component<FlightSystem>();
    if (!weapons.alive()) weapons = game_object().get_component<WeaponController>();
}

void JetController::update() {
    FlightSystem* f = flight.get();
    if (f == nullptr) return;
    f->simple_control = true;
    const float h = engine::Input::axis(kHorizontalAxis);
    const float v = engine::Input::axis(kVerticalAxis);
    f->axis_control({h, -v});
    f->direct_velocity = false;
    f->turn_control(h);
    f->speed_up(v);
    const JetToRobotConversionTriger* zone = JetToRobotConversionTriger::JtoC.get();
    const bool inCity = zone != nullptr && zone->isCity;
    f->forward_speed = v != 0.0f && !inCity ? kCruiseSpeed : 0.0f;
    if (!fire) return;
    if (WeaponController* w = weapons.get()) {
        w->LaunchWeapon(transform().position() + transform().forward() * kAimDistance);
    }
}

void JetController::bullet_button(bool held) { select(kBullets, held); }

void JetController::rocket_button(bool held) { select(kRockets, held); }

// Runs on release as well as on press. Both buttons share the one flag, so releasing either of
// them stops the fire.
void JetController::select(int weapon, bool held) {
    if (WeaponController* w = weapons.get()) w->SwitchWeapon(weapon);
    fire = held;
}

}  // namespace velmaro
