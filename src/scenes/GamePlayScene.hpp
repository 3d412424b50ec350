#pragma once
// Assembles the main scene "GamePlay": every screen at once, all groups inactive as authored,
// the sound manager first and the screen router last, so that the router finds everything
// it opens and the sound manager registered.

#include "engine/core/Scene.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"

namespace velmaro {

class GamePlayScene {
public:
    static constexpr const char* kName = "GamePlay";
    // Children of the character group: index 1 holds the vehicles, index 4 the robot.
    static constexpr std::size_t kCharacterSlots = 5;

    static void build(engine::Scene& scene, const Content& content);

private:
    static GamePlayGroups create_groups(engine::Scene& scene);
    static void build_router(engine::Scene& scene, const GamePlayGroups& groups);
};

}  // namespace velmaro
