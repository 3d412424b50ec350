#pragma once
// The screen router: on every load of the main scene it reads the navigation flags and opens
// exactly one of the main menu, the level selection screen or the gameplay of the level.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class GameManager : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;

    Group mainMenu;
    std::vector<Group> ssDetails;
    Group Environment;
    Group levelHandler;
    Group gpUiManager;
    Group gpManager;
    Group mainCam;
    Group npcManager;
    Group character;
    Group robotControls;
    Group jetControls;
    Group convertToJetButton;
    Group loading;
    // The coordinator's minimap group, which exists once `gpManager` is active.
    Group map;

    // Seconds after which a robot level shows its conversion button and robot controls.
    static constexpr float kControlsDelay = 12.0f;

    void awake() override;

private:
    void OpenLevelSelection();
    void OpenMainMenu();
    void OpenGameplay();
    engine::Sequence ControlsSequence();
};

}  // namespace velmaro
