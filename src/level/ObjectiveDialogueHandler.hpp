#pragma once
// The objective dialog: shows the level's objective text; confirming it hands play back to
// the coordinator (which starts the level timer through the HUD) and, once per installation,
// opens the controls tutorial of the first two levels.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"

namespace velmaro {

class ObjectiveDialogueHandler : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;
    using ShowGamePlayControls = std::function<void(engine::GameObject&)>;

    // Raised on confirmation with the dialog's own object.
    static inline engine::Event<engine::GameObject&> ShowControls;

    std::string objectiveText;
    engine::Ref<engine::Text> objectiveTextField;
    std::vector<Group> commoncontrols;
    Group tutorial;   // level index 0, shown once ("okTutorial")
    Group tutorial1;  // level index 1, shown once ("okTutorial1")

    void start() override;

    void SetObjectiveText(const std::string& text);
    void OkButtonClicked();
};

}  // namespace velmaro
