/*
 * Lets the bot play whole games without a window and reports how it did. Each run builds a new
 * Game through fresh_game, steps the bot and the game frame by frame, and closes through end_game.
 * run picks the kind of play: many seeds per level for win rates, one chosen level, or a journey
 * from level to level in a single game. Much of the game's state is static and shared by the
 * process, so it is reset before each game and one game is played at a time. The result comes back
 * as an exit code, 0 for success.
 */
#include "autoplay/AutoplaySession.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iomanip>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "platform/Services.hpp"
#include "scenes/CityNavigation.hpp"
#include "services/AdsUtility.hpp"
#include "state/CoinBalance.hpp"
#include "state/GameConstants.hpp"
#include "state/MyPlayerPrefs.hpp"
#include "state/UnlockedLevels.hpp"

namespace velmaro {

namespace {
// Reads one end of the seed range. An empty end, a sign, trailing characters or a number beyond 64
// bits throws, so "1..", "-1..5" and "1..2..3" are all refused.
std::uint64_t whole(std::string_view text) {
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("--autoplay-seeds takes A..B, such as 1..20");
    }
    return n;
}

// Headless, as the command line sets it up, before each run's game.
void fresh_process_state(const std::filesystem::path& data_dir) {
    engine::Time::reset();
    engine::Input::reset();
    GameConstants::reset();
    AdsUtility::reset();
    platform::Services::reset();
    platform::Services::set_data_directory(data_dir);
    platform::Services::use_headless_defaults();
    // The network has videos to show, as it mostly does on a phone.
    platform::Services::simulated_ads().set_rewarded_ready(true);
}
}  // namespace

// Both ends belong to the range: "1..20" gives {1, 20}, which is 20 runs per level, and "7..7" is
// a single run.
std::pair<std::uint64_t, std::uint64_t> AutoplayOptions::parse_seeds(const std::string& text) {
    const auto dots = text.find("..");
    if (dots == std::string::npos) throw std::invalid_argument("--autoplay-seeds takes A..B, such as 1..20");
    const std::uint64_t first = whole(std::string_view(text).substr(0, dots));
    const std::uint64_t last = whole(std::string_view(text).substr(dots + 2));
    if (last < first) throw std::invalid_argument("--autoplay-seeds: B must not be below A");
    return {first, last};
}

AutoplaySession::AutoplaySession(GameOptions game, HumanLimits limits, std::ostream& out)
    : base_(std::move(game)), limits_(limits), out_(out) {}

// Has to come before the first fresh_game. From then on runs use this folder, keep what they save
// there, and report_progress prints.
void AutoplaySession::play_in(std::filesystem::path data_dir) {
    data_dir_ = std::move(data_dir);
    own_data_ = true;
}

// Prepares the process and starts a game in it. The order matters: the folder must exist and the
// statics be reset before the clock is set and the Game is built, because the Game starts from
// that state. No `level` means the game isn't told to open one, as a journey needs.
std::unique_ptr<Game> AutoplaySession::fresh_game(std::optional<int> level, std::uint64_t seed) {
    if (!own_data_) {
        // A new folder for every run: a fresh install, and a name no one could take first.
        scratch_.emplace("velmaro-autoplay");
        data_dir_ = scratch_->path();
    }
    std::filesystem::create_directories(data_dir_);
    fresh_process_state(data_dir_);
    engine::Time::start_at(clocks_start_);
    // A copy, so that one run's folder, level and seed don't leak into the options the next run
    // starts from.
    GameOptions options = base_;
    options.data_dir = data_dir_;
    options.level = level;
    options.seed = seed;
    auto game = std::make_unique<Game>(options);
    game->start();
    if (own_data_ && !engine::Prefs::store().saving_off_reason().empty()) {
        out_ << "autoplay: this run saves nothing: " << engine::Prefs::store().saving_off_reason()
             << "\n";
    }
    // Forgets the last printed numbers, so a new run prints its starting progress even if it
    // equals the previous run's end.
    progress_shown_.reset();
    report_progress();
    return game;
}

int AutoplaySession::first_level_of_journey() { return UnlockedLevels::get(); }

// Ends things in order of dependence: the bot lets go while the scene still exists, the game quits
// and is destroyed, and only then is the scratch folder given up. With a data directory of its own
// the session holds no scratch folder, and the last step does nothing.
void AutoplaySession::end_game(std::unique_ptr<Game>& game, Bot& bot) {
    bot.let_go(game->engine().scene());
    game->quit();
    game.reset();
    scratch_.reset();
}

// Printed once the frame that made the change has ended, and with it that frame's save.
void AutoplaySession::report_progress() {
    if (!own_data_) return;
    const int unlocked = UnlockedLevels::get();
    // The unlocked level counts from 0, so 4 is printed as 5 levels open. Unchanged numbers print
    // nothing, which lets the loops call this after every frame.
    const std::pair<int, int> now{CoinBalance::get(), unlocked + 1};
    if (progress_shown_ == now) return;
    progress_shown_ = now;
    out_ << "autoplay: coins " << now.first << ", levels open " << now.second << "\n";
    out_.flush();
}

float AutoplaySession::limit_of(int level) const {
    (void)level;
    return kContractLimit;
}

// Plays one level once, in a game of its own, until the bot reports an outcome, the time limit
// passes or a stop is asked for. After a stop the result stays Playing, and run leaves such a run
// out of the win rates.
LevelOutcome AutoplaySession::play_level(int level, std::uint64_t seed) {
    std::unique_ptr<Game> game = fresh_game(level, seed);
    Bot bot(limits_, CityNavigation::mesh(game->content().city), seed);
    bot.start_clock_at(clocks_start_);
    bot.play_level(level);
    bot.after_level(Bot::AfterLevel::Stop);
    LevelOutcome outcome;
    outcome.level = level;
    float played = 0.0f;
    while (played < limit_of(level) && !stopping()) {
        engine::Scene* scene = game->engine().scene();
        // The bot moves before the frame, so that frame already sees what it did.
        if (scene != nullptr) bot.step(*scene, kFrame * engine::Time::time_scale());
        game->frame(kFrame);
        ++frames_;
        report_progress();
        // Counts game time and not real time: at a time scale of 0.5 a frame adds half of kFrame.
        // The scale is read again because the frame may have changed it.
        played += kFrame * engine::Time::time_scale();
        auto done = bot.take_outcomes();
        if (!done.empty()) {
            outcome = done.front();
            break;
        }
    }
    // No outcome came from the bot, so the figures are taken from what it last saw, while the game
    // is still there.
    if (outcome.result == LevelOutcome::Result::Playing) {
        if (!stopping()) outcome.result = LevelOutcome::Result::TimedOut;
        outcome.seconds = played;
        outcome.kills = bot.perception().sight().kills;
        outcome.health = bot.perception().sight().health;
    }
    end_game(game, bot);
    return outcome;
}

// Plays on through one game, starting at the highest unlocked level, until the levels run out,
// `levels` wins are reached, or a level is given up. The results hold each win but only the loss
// that ends the journey; earlier losses are just printed. `check`, if given, sees the game still
// running, before the line is printed.
std::vector<LevelOutcome> AutoplaySession::journey(
    std::uint64_t seed, const std::function<void(Game&, const LevelOutcome&)>& check, int levels) {
    std::unique_ptr<Game> game = fresh_game(std::nullopt, seed);
    Bot bot(limits_, CityNavigation::mesh(game->content().city), seed);
    bot.start_clock_at(clocks_start_);
    bot.after_level(Bot::AfterLevel::Next);
    std::vector<LevelOutcome> results;
    constexpr int kTriesPerLevel = 3;
    int level = first_level_of_journey();
    int won = 0;
    int tries = 0;
    bot.choose_next(level);
    float on_level = 0.0f;
    while (level < kAllLevels && won < levels && !stopping()) {
        engine::Scene* scene = game->engine().scene();
        if (scene != nullptr) bot.step(*scene, kFrame * engine::Time::time_scale());
        game->frame(kFrame);
        ++frames_;
        report_progress();
        on_level += kFrame * engine::Time::time_scale();
        for (const LevelOutcome& o : bot.take_outcomes()) {
            if (check) check(*game, o);
            out_ << summary(o) << "\n";
            out_.flush();
            on_level = 0.0f;
            if (o.result == LevelOutcome::Result::Won) {
                results.push_back(o);
                ++level;
                ++won;
                // Tries count losses in a row: lose, lose, win leaves one result and three tries
                // for the next level, while a third loss is recorded and ends the journey.
                tries = 0;
            } else if (++tries >= kTriesPerLevel) {
                results.push_back(o);
                // Ends the outer loop through its own condition. on_level was just set to 0, so
                // the time check below can't add a second result.
                level = kAllLevels;
            }
        }
        // on_level runs from one outcome to the next and so includes the screens between levels;
        // the extra 60 seconds leave room for them.
        if (on_level > limit_of(level) + 60.0f) {
            LevelOutcome lost;
            lost.level = level;
            lost.result = LevelOutcome::Result::TimedOut;
            lost.seconds = on_level;
            results.push_back(lost);
            out_ << summary(lost) << "\n";
            break;
        }
    }
    end_game(game, bot);
    return results;
}

std::string AutoplaySession::summary(const LevelOutcome& o) {
    std::ostringstream line;
    line << std::fixed << std::setprecision(1);
    line << "autoplay: level " << o.level + 1 << " " << LevelOutcome::text(o.result) << " in "
         << o.seconds << " s, kills " << o.kills << ", health " << std::setprecision(0)
         << o.health * 100.0f << " %, rockets " << o.rockets << ", revives " << o.revives;
    return line.str();
}

// A Markdown table with one row per outcome, in the order played. Precision sticks to the stream,
// so each row sets it to 1 for the seconds and back to 0 for the health.
std::string AutoplaySession::table(const std::vector<LevelOutcome>& outcomes) {
    std::ostringstream t;
    t << "| level | result | seconds | kills | health | rockets | revives |\n";
    t << "|---|---|---|---|---|---|---|\n";
    t << std::fixed;
    for (const LevelOutcome& o : outcomes) {
        t << "| " << o.level + 1 << " | " << LevelOutcome::text(o.result) << " | " << std::setprecision(1)
          << o.seconds << " | " << o.kills << " | " << std::setprecision(0) << o.health * 100.0f
          << " % | " << o.rockets << " | " << o.revives << " |\n";
    }
    return t.str();
}

// Groups the outcomes by level; the map keeps the rows in level order. A level gets a tally only
// with its first run, so `runs` is at least 1 when it divides. Only wins add seconds: wins of 40
// and 60 s and two losses give 50 % and a mean of 50. A level without a win shows a mean of 0.
std::string AutoplaySession::win_rates(const std::vector<LevelOutcome>& outcomes) {
    struct Tally {
        int won = 0;
        int runs = 0;
        float seconds = 0.0f;
    };
    std::map<int, Tally> per_level;
    for (const LevelOutcome& o : outcomes) {
        Tally& t = per_level[o.level];
        ++t.runs;
        if (o.result == LevelOutcome::Result::Won) {
            ++t.won;
            t.seconds += o.seconds;
        }
    }
    std::ostringstream t;
    t << "| level | won | runs | win rate | mean seconds when won |\n";
    t << "|---|---|---|---|---|\n";
    t << std::fixed << std::setprecision(0);
    for (const auto& [level, tally] : per_level) {
        t << "| " << level + 1 << " | " << tally.won << " | " << tally.runs << " | "
          << 100.0f * static_cast<float>(tally.won) / static_cast<float>(tally.runs) << " % | "
          << (tally.won > 0 ? tally.seconds / static_cast<float>(tally.won) : 0.0f) << " |\n";
    }
    return t.str();
}

int AutoplaySession::run(const AutoplayOptions& options) {
    if (options.data_dir) play_in(*options.data_dir);
    std::vector<LevelOutcome> outcomes;
    // False for an empty list, so a session that finished no run doesn't count as won; it also
    // guards the outcomes.back() in the last line.
    auto all_won = [&] {
        for (const LevelOutcome& o : outcomes) {
            if (o.result != LevelOutcome::Result::Won) return false;
        }
        return !outcomes.empty();
    };
    // Seeds come first: a level given with them only narrows the table to that level.
    if (options.seeds) {
        for (int level = 0; level < kAllLevels && !stopping(); ++level) {
            if (options.level && *options.level != level) continue;
            for (std::uint64_t seed = options.seeds->first; seed <= options.seeds->second; ++seed) {
                LevelOutcome o = play_level(level, seed);
                // The run cut short is dropped before it is counted. The finished ones still get
                // their table, but the exit code is 1.
                if (stopping()) break;
                out_ << summary(o) << " (seed " << seed << ")\n";
                out_.flush();
                outcomes.push_back(o);
            }
        }
        out_ << win_rates(outcomes);
        return all_won() && !stopping() ? 0 : 1;
    }
    if (options.level) {
        outcomes.push_back(play_level(*options.level, base_.seed));
        out_ << summary(outcomes.back()) << "\n";
    } else {
        outcomes = journey(base_.seed);
    }
    out_ << table(outcomes);
    out_.flush();
    // A journey is done when it has won its way to the last level.
    return all_won() && (options.level || outcomes.back().level == kAllLevels - 1) ? 0 : 1;
}

}  // namespace velmaro
