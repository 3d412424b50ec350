#pragma once
// The gang levels: a cutscene of the shooting, then two wounded civilians to rescue; the
// second one's spot is sent as the new pick-up position.

#include <glm/vec4.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "level/LevelModel.hpp"

namespace velmaro {

class TriosLevelHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;
    static inline engine::Event<MarkerRef> SetPickUpPosition;

    static constexpr float kShotLead = 2.5f;  // delayTime counts this much past the shot
    static constexpr float kShotToRun = 1.0f;
    static constexpr float kRunShown = 1.5f;
    static constexpr float kFadePause = 0.5f;
    static constexpr float kDarkHold = 1.0f;
    static constexpr const char* kGotShotClip = "GotShot";
    static constexpr const char* kRunClip = "run";

    engine::Ref<engine::GameObject> cutSceneCam;
    engine::Ref<engine::GameObject> dummyCriminals;  // first two children run off
    engine::Ref<engine::GameObject> dummyCivilians;  // first child is shot
    engine::Ref<engine::GameObject> pickingPosition1;
    engine::Ref<engine::GameObject> realCivilian;
    engine::Ref<engine::GameObject> realCriminals;
    engine::Ref<engine::GameObject> pickingPosition2;
    engine::Ref<engine::GameObject> realCivilian2;
    float delayTime = 2.5f;
    float fadeAmount = 0.1f;
    float fadeDelay = 0.05f;
    engine::Ref<engine::Image> blackImage;
    glm::vec4 temp{0.0f, 0.0f, 0.0f, 0.0f};

    void on_enable() override;

    // Bound in scene data: the fade that moves the pick-up position, and the second civilian.
    void ShowCriminals();
    // Bound in scene data.
    void ShowPickingPosition();

private:
    engine::Sequence opening();
    engine::Sequence fade();

    engine::SequenceHandle fade_;
};

}  // namespace velmaro
