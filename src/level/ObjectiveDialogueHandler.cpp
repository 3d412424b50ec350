#include "level/ObjectiveDialogueHandler.hpp"

#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/HudGroups.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {
// Shows a level's controls tutorial the first time its objective is confirmed on this install.
void show_tutorial_once(int level, const ObjectiveDialogueHandler::Group& overlay,
                        const char* key) {
    const bool shown_before = engine::Prefs::get_flag(key);
    if (GameConstants::currentLevel != level || shown_before) return;
    hud::set_active(overlay, true);
    engine::Prefs::set_int(key, 1);
}
}  // namespace

void ObjectiveDialogueHandler::start() {
    // Only the first showing in a level sounds: later ones reuse the started dialog.
    if (SoundManager* s = SoundManager::instance.get()) s->PlayDialogueBoxSound();
}

void ObjectiveDialogueHandler::SetObjectiveText(const std::string& text) {
    objectiveText = text;
    if (engine::Text* field = objectiveTextField.get()) field->text = text;
}

void ObjectiveDialogueHandler::OkButtonClicked() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonClickSound();
    engine::Time::set_time_scale(1.0f);
    ShowControls.raise(game_object());
    for (const Group& group : commoncontrols) hud::set_active(group, true);
    show_tutorial_once(0, tutorial, "okTutorial");
    show_tutorial_once(1, tutorial1, "okTutorial1");
}

}  // namespace velmaro
