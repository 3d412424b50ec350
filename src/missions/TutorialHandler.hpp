#pragma once
// The controls tutorial of the first rescue: walk, touch pad, fly, land. It stops the robot
// between steps and reports its own end; the level's end, won or lost, stops it early.

#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace velmaro {

class TutorialHandler : public engine::Component {
public:
    static inline engine::Event<> DisableJoyStick;
    static inline engine::Event<> LevelCompleteHandler;

    static constexpr float kHintSeconds = 6.0f;
    static constexpr float kFadePause = 0.5f;
    static constexpr float kFinishDelay = 4.0f;
    static constexpr float kLeaveDelay = 1.0f;
    static constexpr const char* kFadeSequence = "Fade";

    std::vector<std::string> tutorialTexts;  // 1 to 6 are shown by the steps
    engine::Ref<engine::GameObject> joyStickButton;
    engine::Ref<engine::GameObject> FlyButton;  // its press is bound to FlyButtonClicked
    std::vector<engine::Ref<engine::GameObject>> touchDetails;
    engine::Ref<engine::Text> tutorialTextField;
    engine::Ref<engine::GameObject> tutorialHeading;
    engine::Ref<engine::GameObject> StartPosition;
    engine::Ref<engine::Image> blackImage;
    glm::vec4 temp{0.0f, 0.0f, 0.0f, 0.0f};
    float fadeDelay = 0.05f;
    float fadeAmount = 0.1f;
    engine::Ref<engine::GameObject> myPlayer;
    engine::Ref<engine::GameObject> pointerToFly;
    engine::Ref<engine::GameObject> playerPoint;
    engine::Ref<engine::GameObject> mapData;
    engine::Ref<engine::GameObject> secondPosition;
    bool isFlying = false;

    void on_enable() override;
    void on_disable() override;
    void start() override;

    // Called by the walk points.
    void JoyStickTutorialEnd();
    void FinalPointReached();
    // Bound in scene data to the press of FlyButton.
    void FlyButtonClicked();

    void JoyStickTutorial(bool check);
    void ResetPosition();

private:
    enum class FollowUp { heading, touch_pad };

    void stand_down();
    void show_text(std::size_t index);
    void release_joystick();
    void start_fade(FollowUp then);
    engine::Sequence fade_with_reset(FollowUp then);
    engine::Sequence touch_pad();
    engine::Sequence flight_instructions();
    engine::Sequence finish();

    engine::Subscription levelEnded_;
};

}  // namespace velmaro
