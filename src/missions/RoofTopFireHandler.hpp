#pragma once
// The building fire: ambulance and fire engine arrive and the trapped person is revealed;
// asks for the objective at the end.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class RoofTopFireHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;

    engine::Ref<engine::GameObject> pickingPoint;
    engine::Ref<engine::GameObject> cutSceneCam;
    engine::Ref<engine::GameObject> dummyAmbulance;
    engine::Ref<engine::GameObject> dummyFireCar;
    engine::Ref<engine::GameObject> realAmbulance;
    engine::Ref<engine::GameObject> realFireCar;
    engine::Ref<engine::GameObject> characters;
    float delay = 0.0f;

    void start() override;

private:
    engine::Sequence arrival();
};

}  // namespace velmaro
