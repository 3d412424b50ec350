#pragma once
// Holds the controls tutorial back until the player has read the level's objective and closed
// the controls overlay that follows it, so the first instruction is not hidden behind them.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class TutorialStarter : public engine::Component {
public:
    engine::Ref<engine::GameObject> tutorial;  // inactive until then

    void on_enable() override;
    void on_disable() override;

private:
    void objective_read(engine::GameObject& dialog);
    engine::Sequence after_overlay(engine::Ref<engine::GameObject> overlay);

    engine::Subscription sub_;
    bool started_ = false;
};

}  // namespace velmaro
