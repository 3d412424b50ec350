#pragma once
// A point on the tutorial's route: the player's first entry ends the walking part or, at the
// final point, the flight part.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "missions/TutorialHandler.hpp"

namespace velmaro {

class TutorialWalkPoint : public engine::Component {
public:
    bool once = false;
    engine::Ref<TutorialHandler> tutorialHandler;
    bool isLevelComplete = false;  // the final point

    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace velmaro
