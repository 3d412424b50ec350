#pragma once
// Sits on the robot next to its controller: the robot's health, its minigun and the hooks of
// its animation clips (landing, picking a person up).

#include <algorithm>

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace velmaro {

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

    void AddHealth(float amount) {
        healthLeft = std::min(healthLeft + amount, totalHealth);
        if (NormalizedHealthLeft.subscriber_count() > 0) {
            NormalizedHealthLeft.raise(totalHealth > 0.0f ? healthLeft / totalHealth : 0.0f);
        }
    }
    void ShowWeaponary() {
        if (engine::GameObject* gun = miniGun.get()) gun->set_active(true);
    }
};

}  // namespace velmaro
