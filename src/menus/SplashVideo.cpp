/*
 * Shows the overlay, if one is set, before starting the background load, so it already covers the
 * splash while the scene loads.
 */
#include "menus/SplashVideo.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Sequence.hpp"

namespace velmaro {

void SplashVideo::start() { start_sequence(HandOver(), "HandOver"); }

engine::Sequence SplashVideo::HandOver() {
    co_await engine::wait(kSplashSeconds);
    if (engine::GameObject* overlay = dummyloading.get()) overlay->set_active(true);
    engine().load_scene_async(sceneToLoad);
}

}  // namespace velmaro
