#pragma once
// The player's control of the flying car, every frame: the virtual stick ("PlaneHorizontal",
// "PlaneVertical") into the flight component, the forward speed (cruise with the stick
// held, hover without it or inside a city zone), and, while a weapon button is held, the
// selected weapon fired along the nose.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "gameplay/FlightSystem.hpp"

namespace velmaro {

class WeaponController;

class JetController : public engine::Component {
public:
    static constexpr const char* kHorizontalAxis = "PlaneHorizontal";
    static constexpr const char* kVerticalAxis = "PlaneVertical";
    static constexpr float kCruiseSpeed = 20.0f;
    static constexpr int kBullets = 0;
    static constexpr int kRockets = 1;
    // How far ahead of the nose a held weapon button aims.
    static constexpr float kAimDistance = 300.0f;

    engine::Ref<FlightSystem> flight;  // found on its object when not set
    engine::Ref<WeaponController> weapons;
    // A weapon button is held.
    bool fire = false;

    // The jet's two weapon buttons, on press and on release.
    void bullet_button(bool held);
    void rocket_button(bool held);

    void awake() override;
    void update() override;

private:
    void select(int weapon, bool held);
};

}  // namespace velmaro
