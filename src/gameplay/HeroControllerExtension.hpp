#pragma once
// Sits on the robot next to its controller: the robot's health, its minigun, its flight
// flames and the hooks its animation clips call (landing, picking a person up).

#include <vector>

#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class HeroCtrl;

class HeroControllerExtension : public engine::Component {
public:
    // Fraction of health left, healthLeft / totalHealth.
    static inline engine::Event<float> NormalizedHealthLeft;
    static inline engine::Event<> HasPickedUpPerson;
    static inline engine::Event<> OnLandingEffect;

    float healthLeft = 0.0f;
    float totalHealth = 0.0f;
    // Hidden until the level shows its weapons.
    engine::Ref<engine::GameObject> miniGun;
    // Jet flames shown while the robot flies.
    std::vector<engine::Ref<engine::GameObject>> flyParticles;
    // Played on every hit the robot takes.
    engine::Ref<engine::SoundPlayer> metalSound;

    void awake() override;

    void ApplyDamage(float damage);
    void AddHealth(float amount);
    void ShowWeaponary();
    void SetFlyParticles(bool on);

    // Animation events of the robot's clips.
    void HasPickedUp();
    void HandleLandingEffect();
    void pickupAnimHandler();

private:
    void report_health();

    engine::Ref<HeroCtrl> controller_;
};

}  // namespace velmaro
