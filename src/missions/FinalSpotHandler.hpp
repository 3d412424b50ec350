#pragma once
// The destination of a rescue: reaching it with the person completes the level.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class HeroCtrl;

class FinalSpotHandler : public engine::Component {
public:
    static inline engine::Event<> LevelCompleteHandler;

    static constexpr float kCompletionDelay = 2.0f;
    static constexpr const char* kCompletedEvent = "Level_Completed_No_";

    bool once = false;
    // The robot that must bring the person here; an arrival with its hands empty is ignored.
    // Unset where nobody is carried (the vehicles' rescues, the arena's exit).
    engine::Ref<HeroCtrl> rescuer;

    void on_trigger_enter(engine::GameObject& other) override;

private:
    // The robot's controller, or else the vehicle's own, on the entering object or above it.
    static void stop_controls(engine::GameObject& other);
    engine::Sequence completion();
};

}  // namespace velmaro
