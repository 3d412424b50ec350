/*
 * Picks the scene's main light by stopping at the first usable one the search returns.
 */
#include "engine/render/LightSource.hpp"

#include "engine/core/Scene.hpp"

namespace engine {

LightSource* LightSource::main(const Scene& scene) {
    for (LightSource* l : scene.find_components<LightSource>()) {
        if (l->is_active_and_enabled()) return l;
    }
    return nullptr;
}

}  // namespace engine
