#pragma once
// The ads test screen (velmaro --ads-demo): the facades' own screen, apart from the game.

#include "engine/core/Scene.hpp"

namespace velmaro {

class DemoScene {
public:
    static constexpr const char* kName = "Demo";
    static void build(engine::Scene& scene);
};

}  // namespace velmaro
