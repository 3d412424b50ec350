#include "combat/LauncherMechanics_Handler.hpp"

#include "engine/core/Scene.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/core/Time.hpp"
#include "gameplay/SoundManager.hpp"

namespace velmaro {

namespace {
void report(bool ready) {
    if (LauncherMechanics_Handler::SetRocketButton.subscriber_count() > 0) {
        LauncherMechanics_Handler::SetRocketButton.raise(ready);
    }
}
}  // namespace

void LauncherMechanics_Handler::rocketLauncher_Clicked() {
    report(false);
    stop_sequence(recharge_);
    rechargeOwed_ = true;
    readyAt_ = engine::Time::time() + kRecharge;
    recharge_ = start_sequence(Recharge(kRecharge), "Recharge");
    start_sequence(Launch(), "Launch");
}

engine::Sequence LauncherMechanics_Handler::Recharge(float seconds) {
    co_await engine::wait(seconds);
    rechargeOwed_ = false;
    report(true);
}

engine::Sequence LauncherMechanics_Handler::Launch() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetRocketFiredSound(true);
    co_await engine::wait(0.0f);
    const engine::GameObject* spawn = rocketSpawn_Point.get();
    if (spawn == nullptr || !rocket) co_return;
    // Placed at the spawn point but turned as the template builds it, not as the point is.
    engine::Scene& s = scene();
    s.begin_build();
    engine::GameObject& missile = rocket.build(s);
    missile.transform().set_position(spawn->transform().position());
    s.end_build();
    lastRocket_ = missile;
}

void LauncherMechanics_Handler::on_disable() {
    // Sequences end with the launcher's object; on_enable picks an owed recharge up again.
    recharge_ = {};
}

void LauncherMechanics_Handler::on_enable() {
    if (!rechargeOwed_) return;
    const double left = readyAt_ - engine::Time::time();
    recharge_ = start_sequence(Recharge(static_cast<float>(left)), "Recharge");
}

}  // namespace velmaro
