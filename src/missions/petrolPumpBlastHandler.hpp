#pragma once
// The petrol-pump explosion: the blast, the damaged car and the pick-up spot; asks for the
// objective once the spot is revealed.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class petrolPumpBlastHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;

    static constexpr float kAftermath = 5.0f;

    engine::Ref<engine::GameObject> explosionParticles;
    engine::Ref<engine::GameObject> repairedCar;
    engine::Ref<engine::GameObject> damagedCar;
    engine::Ref<engine::GameObject> pickingSpot;
    engine::Ref<engine::GameObject> cutSceneCam;

    void start() override;

private:
    engine::Sequence blast();
};

}  // namespace velmaro
