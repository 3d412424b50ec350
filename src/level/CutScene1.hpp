#pragma once
// The opening in which a fire breaks out: after a second the fire shows and the loading
// overlay goes; `delay` seconds later the cutscene switches itself off.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class CutScene1 : public engine::Component {
public:
    static constexpr float kFireAfter = 1.0f;

    engine::Ref<engine::GameObject> fire;
    float delay = 0.0f;

    void start() override;

private:
    engine::Sequence timetable();
};

}  // namespace velmaro
