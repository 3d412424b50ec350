#pragma once
// The opening in which a car turns into the robot: the loading overlay goes at once, the
// parked car gives way to the morphing robot, then the cutscene switches itself off.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class cutscene6Script : public engine::Component {
public:
    static constexpr float kParked = 4.0f;
    static constexpr float kMorph = 3.0f;

    engine::Ref<engine::GameObject> car_dummy;
    engine::Ref<engine::GameObject> robo_animated;

    void start() override;

private:
    engine::Sequence timetable();
};

}  // namespace velmaro
