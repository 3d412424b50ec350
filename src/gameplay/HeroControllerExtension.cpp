/*
 * Keeps the robot's health and relays its clip events, both to listeners and to the HeroCtrl on
 * the same object. Damage and healing clamp healthLeft first and then go through report_health, so
 * listeners get a fraction of the clamped value. The pick-up ends here: pickupAnimHandler clears
 * the animation parameter and has the controller switch to its carrying set.
 */
#include "gameplay/HeroControllerExtension.hpp"

#include <algorithm>

#include "gameplay/HeroCtrl.hpp"
#include "gameplay/SoundManager.hpp"

namespace velmaro {

void HeroControllerExtension::awake() { controller_ = game_object().get_component<HeroCtrl>(); }

void HeroControllerExtension::ApplyDamage(float damage) {
    healthLeft = std::max(healthLeft - damage, 0.0f);
    report_health();
    if (engine::SoundPlayer* hit = metalSound.get()) {
        // An effect like any other: it follows the effects volume.
        if (const SoundManager* sounds = SoundManager::instance.get()) {
            hit->set_volume(sounds->soundValue);
        }
        hit->play();
    }
}

void HeroControllerExtension::AddHealth(float amount) {
    healthLeft = std::min(healthLeft + amount, totalHealth);
    report_health();
}

void HeroControllerExtension::report_health() {
    // With 30 of 120 left the event carries 0.25; a total of zero reports 0 instead of dividing by
    // it.
    if (NormalizedHealthLeft.subscriber_count() == 0) return;
    NormalizedHealthLeft.raise(totalHealth > 0.0f ? healthLeft / totalHealth : 0.0f);
}

void HeroControllerExtension::ShowWeaponary() {
    if (engine::GameObject* gun = miniGun.get()) gun->set_active(true);
}

void HeroControllerExtension::SetFlyParticles(bool on) {
    for (const auto& flame : flyParticles) {
        if (engine::GameObject* f = flame.get()) f->set_active(on);
    }
}

void HeroControllerExtension::HasPickedUp() { HasPickedUpPerson.raise(); }

void HeroControllerExtension::HandleLandingEffect() { OnLandingEffect.raise(); }

void HeroControllerExtension::pickupAnimHandler() {
    HeroCtrl* controller = controller_.get();
    // Looks the controller up again if the reference from awake is empty.
    if (controller == nullptr) controller = game_object().get_component<HeroCtrl>();
    if (controller == nullptr) return;
    controller->SetPickUpAnimValue(false);
    controller->ChangeAnimator();
}

}  // namespace velmaro
