#pragma once
// The top-level object groups of the main scene, as the scene assembly creates them; the
// builders of each screen fill their own group.

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace platform {
struct StreetMap;
}

namespace velmaro {

struct GamePlayGroups {
    using Group = engine::Ref<engine::GameObject>;

    Group soundManager;
    Group mainMenu;
    Group dummyEnvironment;
    Group levelSelection;
    Group robotSelection;
    Group environment;
    Group levelHandler;
    Group mainCam;
    Group npcManager;
    Group gpUiManager;
    Group robotControls;
    Group jetControls;
    Group convertToJetButton;
    Group gpManager;
    Group map;
    Group character;
    Group loading;
    Group gameManager;
    // Where the city's walkers may go, worked out once per load for the enemies and the
    // missions; null until the scene assembly sets it.
    std::shared_ptr<const platform::StreetMap> streets;
};

}  // namespace velmaro
