#pragma once
// Builds the sound manager of the main scene: one player per music track and effect, each
// with a clip synthesised by the game's own recipes (made once, then cached across loads).

#include "engine/core/GameObject.hpp"

namespace velmaro {

class SoundAssembly {
public:
    static void build(engine::GameObject& root);
};

}  // namespace velmaro
