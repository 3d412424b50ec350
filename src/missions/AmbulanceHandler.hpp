#pragma once
// The ambulance that breaks down on its route; asks for the objective once the patient
// and the pick-up spot are revealed.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "platform/PathMover.hpp"

namespace velmaro {

class AmbulanceHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;

    static constexpr float kDrivesFor = 5.0f;
    static constexpr float kStall = 0.2f;
    static constexpr float kBetweenStalls = 0.4f;
    static constexpr float kStandsFor = 3.0f;

    engine::Ref<engine::GameObject> patient;
    engine::Ref<engine::GameObject> ambulanceDriver;
    engine::Ref<engine::GameObject> cutSceneCam;
    engine::Ref<engine::GameObject> pickingSpot;
    engine::Ref<platform::PathMover> ambulance;      // the moving ambulance
    engine::Ref<engine::GameObject> dummyAmbulance;  // the parked one

    void start() override;

private:
    engine::Sequence breakdown();
};

}  // namespace velmaro
