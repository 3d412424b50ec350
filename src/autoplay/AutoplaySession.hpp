#pragma once
// Runs the game with the player bot at the controls, headless at full speed: one level
// (`velmaro --autoplay --level N`), a fresh install through the menus, all twelve story
// levels and the contracts (`velmaro --autoplay`), or each level over a range of seeds
// (`--autoplay-seeds A..B`). Every run starts from its own empty data directory, as a new
// player's phone would. Prints a summary line per level and a table at the end.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "autoplay/Bot.hpp"
#include "autoplay/HumanLimits.hpp"
#include "scenes/Game.hpp"

namespace velmaro {

struct AutoplayOptions {
    bool enabled = false;
    std::optional<int> level;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> seeds;  // first and last
    // Parses "A..B"; std::invalid_argument on anything else.
    static std::pair<std::uint64_t, std::uint64_t> parse_seeds(const std::string& text);
};

class AutoplaySession {
public:
    static constexpr int kStoryLevels = 12;
    static constexpr int kAllLevels = 18;
    // Contracts have no timer; a bot still playing after this long has lost its way.
    static constexpr float kContractLimit = 900.0f;
    static constexpr float kFrame = 1.0f / 60.0f;

    // `game` is the template of every run's options (content, seed); its data directory is
    // replaced by a scratch one per run.
    AutoplaySession(GameOptions game, HumanLimits limits, std::ostream& out);

    // Exit status: 0 when every level played was won.
    int run(const AutoplayOptions& options);

    // One level from its start to its end dialog.
    LevelOutcome play_level(int level, std::uint64_t seed);
    // A fresh install through the menus, the story levels in order and then the contracts;
    // `check` sees the game after each level's end, before Next is pressed.
    // `levels` ends the journey early, after that many levels won.
    std::vector<LevelOutcome> journey(std::uint64_t seed,
                                      const std::function<void(Game&, const LevelOutcome&)>& check = {},
                                      int levels = kAllLevels);

    static std::string summary(const LevelOutcome& o);
    static std::string table(const std::vector<LevelOutcome>& outcomes);
    // The share of runs won per level, over `runs_per_level` seeds.
    static std::string win_rates(const std::vector<LevelOutcome>& outcomes);

    // How many frames the runs so far have taken (benchmarks).
    std::int64_t frames() const { return frames_; }

private:
    std::unique_ptr<Game> fresh_game(std::optional<int> level, std::uint64_t seed);
    float limit_of(int level) const;

    GameOptions base_;
    HumanLimits limits_;
    std::ostream& out_;
    std::filesystem::path scratch_;
    std::int64_t frames_ = 0;
};

}  // namespace velmaro
