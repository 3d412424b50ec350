#pragma once
// The opening in which a jet becomes the robot; the cutscene object stays on afterwards.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class CutSceneHandler : public engine::Component {
public:
    static constexpr float kJetShown = 5.0f;

    engine::Ref<engine::GameObject> jet;
    engine::Ref<engine::GameObject> robotransform;

    void start() override;

private:
    engine::Sequence timetable();
};

}  // namespace velmaro
