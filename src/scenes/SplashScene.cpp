/*
 * Builds the splash scene as one object tree: a canvas root with the card's backdrop and texts,
 * plus a loading overlay that starts inactive. SplashVideo on the root is given the gameplay
 * scene's name and the overlay, while the overlay carries its own LoadingHandler for the fade. The
 * code here only creates objects and wires them; the two components do the hand-over.
 */
#include "scenes/SplashScene.hpp"

#include <glm/vec4.hpp>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "menus/LoadingHandler.hpp"
#include "menus/SplashVideo.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/ScreenMarker.hpp"

namespace velmaro {

namespace {
// Opacity taken off the loading layer every 0.05 s: gone in about a second.
constexpr float kLoadingFadeStep = 0.05f;

// The anchor is the middle of the screen, so y is a shift from there, negative meaning upwards.
// The box grows with the font: size 84 gives 900 by 134.4.
engine::Text& text(engine::Scene& scene, engine::GameObject& parent, const char* name,
                   const char* words, float y, float font_size, glm::vec4 colour, bool bold) {
    auto& t = scene.create_object(name, &parent).add_component<engine::Text>(words);
    t.set_anchor({0.5f, 0.5f});
    t.offset = {0.0f, y};
    t.size = {900.0f, font_size * 1.6f};
    t.font_size = font_size;
    t.color = colour;
    t.bold = bold;
    return t;
}

// The studio's card under the game's name.
void card(engine::Scene& scene, engine::GameObject& root) {
    auto& back = scene.create_object("Backdrop", &root)
                     .add_component<engine::Image>(glm::vec4{0.04f, 0.05f, 0.09f, 1.0f});
    back.stretch_to_screen();
    text(scene, root, "Studio", "BRINDLEWICK GAMES", -60.0f, 28.0f, {0.75f, 0.8f, 0.9f, 1.0f},
         false);
    text(scene, root, "Title", "VELMARO", 10.0f, 84.0f, {1.0f, 0.82f, 0.2f, 1.0f}, true);
}

engine::GameObject& loading_overlay(engine::Scene& scene, engine::GameObject& root) {
    engine::GameObject& overlay = scene.create_object("DummyLoading", &root);
    overlay.set_active(false);
    auto& layer = overlay.add_component<engine::Image>(glm::vec4{0.02f, 0.02f, 0.04f, 1.0f});
    layer.stretch_to_screen();
    auto& fade = overlay.add_component<LoadingHandler>();
    fade.LoadingLayer = layer;
    // The layer starts at an alpha of 1.0, so steps of 0.05 empty it in 20.
    fade.alphaDecreaseAmount = kLoadingFadeStep;
    text(scene, overlay, "Text", "LOADING...", 260.0f, 30.0f, {1.0f, 1.0f, 1.0f, 1.0f}, true);
    return overlay;
}
}  // namespace

void SplashScene::build(engine::Scene& scene) {
    engine::GameObject& root = scene.create_object("Splash");
    root.add_component<ScreenMarker>(ScreenMarker::Kind::Screen, "splash");
    root.add_component<engine::Canvas>();
    card(scene, root);
    // Made before SplashVideo, which needs the finished overlay for its dummyloading field.
    engine::GameObject& overlay = loading_overlay(scene, root);
    auto& splash = root.add_component<SplashVideo>();
    splash.sceneToLoad = GamePlayScene::kName;
    splash.dummyloading = overlay;
}

}  // namespace velmaro
