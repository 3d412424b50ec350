#pragma once
// The game as a whole, shared by the desktop and the headless front-ends: its content, its
// preference store and the engine with the two scenes registered.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/core/Engine.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "scenes/Content.hpp"

namespace velmaro {

struct GameOptions {
    std::filesystem::path data_dir;
    std::filesystem::path content_dir;
    std::optional<int> level;  // start straight in this level
    int robot = 0;
    bool ads_demo = false;  // open the ads test screen instead of the game
    std::uint64_t seed = 1;
};

class Game {
public:
    static constexpr const char* kPreferencesFile = "preferences.db";
    static constexpr const char* kProductName = "Velmaro";

    // Loads and validates the content (ContentError on a bad file) and opens the store.
    explicit Game(const GameOptions& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void start();
    void frame(float unscaled_seconds);
    void quit() { engine_.quit(); }
    void pause() { engine_.pause(); }

    engine::Engine& engine() { return engine_; }
    const Content& content() const { return content_; }
    engine::PreferenceStore& preferences() { return prefs_; }

private:
    GameOptions options_;
    Content content_;
    engine::PreferenceStore prefs_;
    engine::Engine engine_;  // after the store: scenes die before the store they write to
};

}  // namespace velmaro
