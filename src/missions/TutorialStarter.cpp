#include "missions/TutorialStarter.hpp"

#include "level/HudGroups.hpp"
#include "level/ObjectiveDialogueHandler.hpp"

namespace velmaro {

void TutorialStarter::on_enable() {
    sub_ = ObjectiveDialogueHandler::ShowControls.subscribe(
        [this](engine::GameObject& dialog) { objective_read(dialog); });
}

void TutorialStarter::on_disable() { sub_ = {}; }

void TutorialStarter::objective_read(engine::GameObject& dialog) {
    engine::Ref<engine::GameObject> overlay;
    if (auto* handler = dialog.get_component<ObjectiveDialogueHandler>()) overlay = handler->tutorial1;
    sub_ = {};
    start_sequence(after_overlay(overlay));
}

// The overlay opens in the same click that closed the objective: look one frame later.
engine::Sequence TutorialStarter::after_overlay(engine::Ref<engine::GameObject> overlay) {
    co_await engine::next_frame{};
    co_await engine::until([overlay] {
        const engine::GameObject* o = overlay.get();
        return o == nullptr || !o->active_in_hierarchy();
    });
    hud::set_active(tutorial, true);
}

}  // namespace velmaro
