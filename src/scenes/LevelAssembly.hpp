#pragma once
// Builds the level configuration (one child group per level) and the gameplay coordinator into
// their groups of the main scene.

#include <string>

#include "engine/core/Scene.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"

namespace velmaro {

class GamePlayManager;
class LevelHandler;

class LevelAssembly {
public:
    static void build(engine::Scene& scene, const GamePlayGroups& groups, const Content& content);
    // Name of the child group of a level under the level configuration.
    static std::string level_name(int index);

private:
    static LevelHandler* build_level_configuration(engine::Scene& scene,
                                                   const GamePlayGroups& groups,
                                                   const Content& content);
    static void build_coordinator(engine::Scene& scene, const GamePlayGroups& groups,
                                  const Content& content, LevelHandler* handler);
    static void wire_conversion_buttons(engine::Scene& scene, const GamePlayGroups& groups,
                                        GamePlayManager& coordinator);
};

}  // namespace velmaro
