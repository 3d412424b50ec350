#pragma once
// The robot's rocket launcher. Each press fires one homing missile a frame later from the
// spawn point, turned as the missile template is built, and tells the HUD the rocket control
// is spent; ten seconds later it reports the launcher ready. It keeps no cooldown check of
// its own: the HUD's control is not pressable while it recharges.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"

namespace velmaro {

class LauncherMechanics_Handler : public engine::Component {
public:
    // False when a missile is fired, true once the launcher has recharged.
    static inline engine::Event<bool> SetRocketButton;

    static constexpr float kRecharge = 10.0f;

    engine::Ref<engine::GameObject> rocketSpawn_Point;
    engine::Template rocket;

    void rocketLauncher_Clicked();
    // The last missile this launcher made, for tests and the aim camera.
    engine::GameObject* last_rocket() const { return lastRocket_.get(); }

    void on_enable() override;
    void on_disable() override;

private:
    engine::Sequence Recharge(float seconds);
    engine::Sequence Launch();

    engine::SequenceHandle recharge_;
    // Set while a recharge is owed: a launcher switched off mid-recharge (the robot turned
    // into the car) finishes it when it is back.
    bool rechargeOwed_ = false;
    double readyAt_ = 0.0;
    engine::Ref<engine::GameObject> lastRocket_;
};

}  // namespace velmaro
