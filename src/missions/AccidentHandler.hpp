#pragma once
// The car-crash incident: the hit car, the crash and the injured driver; asks for the
// objective once the wreck is revealed.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class AccidentHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;

    static constexpr float kCrashLead = 0.5f;  // the crash sound comes this long before the hit
    static constexpr float kImpactShown = 1.0f;

    engine::Ref<engine::GameObject> fastCar;
    engine::Ref<engine::GameObject> slowCar;  // carries a spline path mover
    engine::Ref<engine::GameObject> hitParticle;
    engine::Ref<engine::GameObject> dyingPerson;
    engine::Ref<engine::GameObject> damagedCar;
    engine::Ref<engine::GameObject> cutSceneCam;
    engine::Ref<engine::GameObject> dummySpot;
    float timeDelay = 0.0f;
    float timeOfHit = 0.0f;

    void on_enable() override;

private:
    engine::Sequence crash();
};

}  // namespace velmaro
