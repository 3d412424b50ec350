#pragma once
// Builds the menus: main menu, settings, rate-us, about, level selection, robot selection, daily reward, welcome bonus and consent into their groups of the main scene.

#include "engine/core/Scene.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"

namespace velmaro {

class MenuAssembly {
public:
    static void build(engine::Scene& scene, const GamePlayGroups& groups, const Content& content);
};

}  // namespace velmaro
