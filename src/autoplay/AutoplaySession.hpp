#pragma once
// Runs the game with the player bot at the controls, headless at full speed: one level
// (`velmaro --autoplay --level N`), a fresh install through the menus, all twelve story
// levels and the contracts (`velmaro --autoplay`), or each level over a range of seeds
// (`--autoplay-seeds A..B`). Every run starts from its own empty data directory, as a new
// player's phone would, unless the player names their own (`--data-dir`): then the progress
// is kept there, the journey goes on from the highest level unlocked, and the coins and
// levels open are printed whenever they change. Prints a summary line per level and a table
// at the end.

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
#include "autoplay/ScratchDirectory.hpp"
#include "scenes/Game.hpp"

namespace velmaro {

struct AutoplayOptions {
    bool enabled = false;
    std::optional<int> level;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> seeds;  // first and last
    // The player's own data directory to play in; a scratch one per run when empty.
    std::optional<std::filesystem::path> data_dir;
    // The bot's human limits: a profile of content/autoplay.json.
    std::string profile = HumanLimits::kDefaultProfile;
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
    // Plays in `data_dir` instead, wiping nothing, and prints the progress as it changes.
    void play_in(std::filesystem::path data_dir);
    // Asked every frame: true (a signal) ends the run there, through the game's quit step;
    // the level it cuts short is left "playing" and the exit status is 1.
    void stop_when(std::function<bool()> stop) { stop_ = std::move(stop); }
    // Every run's game clock and the bot's start at `seconds`, as in a game that has been
    // running for days (tests of long play).
    void start_clocks_at(double seconds) { clocks_start_ = seconds; }

    // Exit status: 0 when every level played was won.
    int run(const AutoplayOptions& options);

    // One level from its start to its end dialog.
    LevelOutcome play_level(int level, std::uint64_t seed);
    // A fresh install through the menus, the story levels in order and then the contracts;
    // in the player's own data directory it goes on from the highest level unlocked.
    // `check` sees the game after each level's end, before Next is pressed.
    // `levels` ends the journey early, after that many levels won.
    std::vector<LevelOutcome> journey(std::uint64_t seed,
                                      const std::function<void(Game&, const LevelOutcome&)>& check = {},
                                      int levels = kAllLevels);

    // The card a journey presses first: the highest level unlocked in the store the game
    // opened (the first level on a fresh install).
    static int first_level_of_journey();

    static std::string summary(const LevelOutcome& o);
    static std::string table(const std::vector<LevelOutcome>& outcomes);
    // The share of runs won per level, over `runs_per_level` seeds.
    static std::string win_rates(const std::vector<LevelOutcome>& outcomes);

    // How many frames the runs so far have taken (benchmarks).
    std::int64_t frames() const { return frames_; }

private:
    std::unique_ptr<Game> fresh_game(std::optional<int> level, std::uint64_t seed);
    void end_game(std::unique_ptr<Game>& game, Bot& bot);
    float limit_of(int level) const;
    // In the player's own data directory: the coins and levels open, each time they change.
    void report_progress();
    bool stopping() const { return stop_ && stop_(); }

    GameOptions base_;
    HumanLimits limits_;
    std::ostream& out_;
    std::filesystem::path data_dir_;
    bool own_data_ = false;
    std::optional<ScratchDirectory> scratch_;  // the run's own folder, when not the player's
    std::optional<std::pair<int, int>> progress_shown_;  // coins, levels open
    std::function<bool()> stop_;
    double clocks_start_ = 0.0;
    std::int64_t frames_ = 0;
};

}  // namespace velmaro
