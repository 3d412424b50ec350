// An hour of game time with the player bot at the controls, cycling through levels the way
// a player does: a level played, then restarted, then Next, then home and back in through
// the menus. Resident memory and the scene's object count are printed at the start, every
// ten game minutes at the same point of the cycle (a level's start) and at the end; after
// the first level both should stay flat. Any error line in the log is counted.
//
//   autoplay_soak [MINUTES]      (60 by default)

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "autoplay/Bot.hpp"
#include "autoplay/HumanLimits.hpp"
#include "autoplay/ScratchDirectory.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "headless/SignalWatch.hpp"
#include "platform/Services.hpp"
#include "scenes/CityNavigation.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/Game.hpp"
#include "services/AdsUtility.hpp"
#include "state/GameConstants.hpp"

namespace {

long resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const float minutes = argc > 1 ? std::stof(argv[1]) : 60.0f;
    // ^C, a kill or a closed terminal ends the soak in order, and its folder goes with it.
    velmaro::SignalWatch::install();
    const velmaro::ScratchDirectory scratch("velmaro-soak");
    const std::filesystem::path& dir = scratch.path();
    engine::Log::set_stream(nullptr);
    int errors = 0;
    auto watch = engine::Log::Written.subscribe([&](const std::string& line) {
        if (line.find("error") != std::string::npos || line.find("Error") != std::string::npos) {
            ++errors;
            std::cerr << "log: " << line << "\n";
        }
    });
    engine::Time::reset();
    engine::Input::reset();
    velmaro::GameConstants::reset();
    velmaro::AdsUtility::reset();
    platform::Services::reset();
    platform::Services::set_data_directory(dir);
    platform::Services::use_headless_defaults();

    velmaro::GameOptions options;
    options.data_dir = dir;
    options.content_dir = velmaro::ContentLoader::default_directory();
    options.level = 2;
    velmaro::Game game(options);
    // Every story level open, so that Next and the menus can reach them all.
    game.preferences().set_int("LevelsUnlocked", 11);
    game.start();
    velmaro::Bot bot(velmaro::HumanLimits::load(options.content_dir),
                     velmaro::CityNavigation::mesh(game.content().city), 1);
    bot.play_level(2);

    // The cycle: restart, next, home; the levels taken in turn from a round of short ones.
    using After = velmaro::Bot::AfterLevel;
    const After cycle[] = {After::Restart, After::Next, After::Home};
    const int round[] = {2, 3, 5, 13, 16};
    int played = 0;
    bot.after_level(cycle[0]);
    constexpr float kFrame = 1.0f / 60.0f;
    double game_seconds = 0.0;
    double next_report = 0.0;
    bool report_due = true;
    auto report = [&](const char* when) {
        std::cout << when << " " << static_cast<int>(game_seconds / 60.0) << " min: resident "
                  << resident_kb() << " kB, objects " << game.engine().scene()->object_count()
                  << ", levels played " << played << ", error lines " << errors << "\n";
        std::cout.flush();
    };
    bool in_level = false;
    while (game_seconds < minutes * 60.0 && !velmaro::SignalWatch::requested()) {
        engine::Scene* scene = game.engine().scene();
        if (scene != nullptr) bot.step(*scene, kFrame * engine::Time::time_scale());
        game.frame(kFrame);
        game_seconds += kFrame;
        for (const velmaro::LevelOutcome& o : bot.take_outcomes()) {
            (void)o;
            ++played;
            bot.after_level(cycle[played % 3]);
            bot.choose_next(round[played % 5]);
        }
        // Reports are taken as a level starts, the same point of every cycle.
        const bool now_in_level = bot.perception().sight().screen == "gameplay";
        if (game_seconds >= next_report) report_due = true;
        if (report_due && now_in_level && !in_level) {
            report(game_seconds < 1.0 ? "start" : "at");
            report_due = false;
            next_report += 600.0;
        }
        in_level = now_in_level;
    }
    report("end");
    bot.let_go(game.engine().scene());
    game.quit();
    if (velmaro::SignalWatch::requested()) return 1;
    return errors == 0 ? 0 : 1;
}
