#pragma once
// The splash scene: the studio's card and the loading overlay it hands over with.

#include "engine/core/Scene.hpp"

namespace velmaro {

class SplashScene {
public:
    static constexpr const char* kName = "Splash";
    static void build(engine::Scene& scene);
};

}  // namespace velmaro
