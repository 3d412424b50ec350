#pragma once
// The opening in which a parked car turns into the flying car: the loading overlay goes at
// once, then the parked, the morphing and the flying models take turns.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class CutScene5Script : public engine::Component {
public:
    static constexpr float kParked = 3.0f;
    static constexpr float kMorph = 1.5f;
    static constexpr float kFlying = 3.0f;

    engine::Ref<engine::GameObject> car_dummy;
    engine::Ref<engine::GameObject> car_animated;
    engine::Ref<engine::GameObject> car_flying;

    void start() override;

private:
    engine::Sequence timetable();
};

}  // namespace velmaro
