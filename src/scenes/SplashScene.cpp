#include "scenes/SplashScene.hpp"

#include "menus/SplashVideo.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/ScreenMarker.hpp"

namespace velmaro {

void SplashScene::build(engine::Scene& scene) {
    engine::GameObject& root = scene.create_object("Splash");
    root.add_component<ScreenMarker>(ScreenMarker::Kind::Screen, "splash");
    engine::GameObject& overlay = scene.create_object("DummyLoading", &root);
    overlay.set_active(false);
    auto& splash = root.add_component<SplashVideo>();
    splash.sceneToLoad = GamePlayScene::kName;
    splash.dummyloading = overlay;
}

}  // namespace velmaro
