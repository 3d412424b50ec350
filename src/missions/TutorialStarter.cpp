/*
 * Listens for ShowControls while enabled; the first event starts a sequence that polls the
 * dialog's tutorial1 overlay once a frame and activates tutorial when it is gone.
 */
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
    // The flag is not reset here, so later dialogs are ignored.
    if (started_) return;
    started_ = true;
    if (auto* handler = dialog.get_component<ObjectiveDialogueHandler>())
        overlay = handler->tutorial1;
    start_sequence(after_overlay(overlay));
}

// The overlay opens in the same click that closed the objective: look one frame later.
engine::Sequence TutorialStarter::after_overlay(engine::Ref<engine::GameObject> overlay) {
    do {
        co_await engine::next_frame{};
    } while (overlay.alive() && overlay->active_in_hierarchy());
    hud::set_active(tutorial, true);
}

}  // namespace velmaro
