/*
 * Holds one run of the game: it loads the content, opens the preference store, hands the store and
 * the content's links to global helpers and registers the scene builders. After that, start picks
 * the first scene from the options, with the ads screen ahead of a chosen level and the splash
 * screen as the default, and frame advances the services and the engine.
 */
#include "scenes/Game.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/Random.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/DemoScene.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/SplashScene.hpp"
#include "services/AdsUtility.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

Game::Game(const GameOptions& options)
    : options_(options),
      content_(ContentLoader::load(options.content_dir)),
      prefs_(options.data_dir / kPreferencesFile) {
    engine::Prefs::attach(&prefs_);
    engine::Random::seed(options.seed);
    engine::Application::set_identity(content_.links.application_id, kProductName);
    AdsUtility::storeDetailsPage = content_.links.store_details_base();
    engine_.register_scene(SplashScene::kName,
                           [](engine::Scene& s) { SplashScene::build(s); });
    engine_.register_scene(DemoScene::kName, [](engine::Scene& s) { DemoScene::build(s); });
    // The builder keeps a reference to content_, which is declared before engine_ and so outlives
    // it.
    engine_.register_scene(GamePlayScene::kName,
                           [&content = content_](engine::Scene& s) { GamePlayScene::build(s, content); });
}

Game::~Game() {
    // The large banner belongs to this run's ad services; drop it before they go.
    AdsUtility::hideBigBanner();
    engine::Prefs::attach(nullptr);
}

void Game::start() {
    if (options_.ads_demo) {
        engine_.load_scene_now(DemoScene::kName);
        return;
    }
    // The optional is tested for presence, so level 0 starts play like another level.
    if (!options_.level) {
        engine_.load_scene_now(SplashScene::kName);
        return;
    }
    // As if the level had been chosen on the robot selection screen.
    GameConstants::currentLevel = *options_.level;
    // Level and robot must be in place before the load, as the HUD reads both while it is built.
    GameConstants::currentRobot = options_.robot;
    GameConstants::PlayLevel = true;
    engine_.load_scene_now(GamePlayScene::kName);
}

void Game::frame(float unscaled_seconds) {
    platform::Services::poll();
    engine_.frame(unscaled_seconds);
}

}  // namespace velmaro
