#pragma once
// The street accident that opens a rescue: a pedestrian is hit and the pick-up spot
// appears; asks for the objective at its end.

#include <vector>

#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "platform/PathMover.hpp"

namespace velmaro {

class PersonHitHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;

    static constexpr const char* kStumble = "Stumble";
    static constexpr float kAftermath = 6.0f;

    engine::Ref<engine::GameObject> walkingPerson;
    engine::Ref<engine::GameObject> pickingSpot;
    engine::Ref<engine::GameObject> cutSceneCam;
    std::vector<engine::Ref<engine::AnimationPlayer>> wheelAnims;
    float hitDelay = 0.0f;
    float walkingDelay = 0.0f;
    engine::Ref<engine::AnimationController> walk;           // looked up at start
    engine::Ref<platform::PathMover> walkingPersonMovement;  // looked up at start
    engine::Ref<engine::GameObject> realInjuredPerson;
    engine::Ref<engine::GameObject> trafficCar;

    void awake() override;
    void start() override;

private:
    engine::Sequence accident();
};

}  // namespace velmaro
