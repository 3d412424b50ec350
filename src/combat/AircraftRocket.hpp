#pragma once
// A rocket of the aircraft package: flies at its speed on game time, turning at a limited
// rate towards the aircraft it was locked on, and blows up next to it, on the ground or when
// it burns out.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"

namespace velmaro {

class AircraftRocket : public engine::Component {
public:
    static constexpr float kFuse = 6.0f;        // metres from the target that set it off
    static constexpr float kBurnTime = 6.0f;    // seconds
    static constexpr float kTurnRate = 140.0f;  // degrees per second
    static constexpr float kExplosionLife = 3.0f;

    engine::Ref<engine::GameObject> shooter;
    engine::Ref<engine::GameObject> target;
    engine::Template explosion;
    float damage = 60.0f;
    float speed = 110.0f;

    void update() override;

private:
    void detonate(engine::GameObject* victim);

    float flown_ = 0.0f;
    bool spent_ = false;
};

}  // namespace velmaro
