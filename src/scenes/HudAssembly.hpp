#pragma once
// Builds the gameplay HUD: controls, bars, counters and the level dialogs into their groups of the
// main scene.

#include "engine/core/Scene.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"

namespace velmaro {

class HudAssembly {
public:
    // Scene paths of the HUD pieces that other assemblies wire into their components
    // (the coordinator's conversion buttons, health bar and loading overlay).
    struct Paths {
        static constexpr const char* robocarConversionButtons = "GpUiManager/ConvertToJetButton";
        static constexpr const char* carButton = "GpUiManager/ConvertToJetButton/CarButton";
        static constexpr const char* robotButton = "GpUiManager/ConvertToJetButton/RobotButton";
        static constexpr const char* flyingConversionButtons =
            "GpUiManager/FlyingConversionButtons";
        static constexpr const char* flyingcarActiveButton =
            "GpUiManager/FlyingConversionButtons/FlyingCarActiveButton";
        static constexpr const char* flyingcarDeActiveButton =
            "GpUiManager/FlyingConversionButtons/FlyingCarDeActiveButton";
        static constexpr const char* groundcarbutton =
            "GpUiManager/FlyingConversionButtons/GroundCarButton";
        static constexpr const char* carControls = "GpUiManager/CarControls";
        static constexpr const char* healthBarFiller = "GpUiManager/StatusBars/HealthFiller";
        static constexpr const char* dummyLoading = "GpUiManager/DummyLoading";
        static constexpr const char* objectiveDialogue = "GpUiManager/ObjectiveDialog";
        static constexpr const char* pauseDialogue = "GpUiManager/PauseDialog";
        static constexpr const char* levelCompleteDialogue =
            "GpUiManager/LevelEnd/LevelCompleteDialog";
        static constexpr const char* levelFailDialogue = "GpUiManager/LevelEnd/LevelFailDialog";
        static constexpr const char* reviveDialogue = "GpUiManager/LevelEnd/ReviveDialog";
    };

    static void build(engine::Scene& scene, const GamePlayGroups& groups, const Content& content);
};

}  // namespace velmaro
