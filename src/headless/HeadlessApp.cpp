#include "headless/HeadlessApp.hpp"

#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "engine/core/Log.hpp"
#include "headless/ScriptRunner.hpp"
#include "headless/SignalWatch.hpp"
#include "platform/Services.hpp"

namespace velmaro {

HeadlessApp::HeadlessApp(HeadlessOptions options) : options_(std::move(options)) {}

int HeadlessApp::run() {
    engine::Log::set_stream(stdout);
    SignalWatch::install();
    if (options_.now) platform::DeviceClock::start_at(*options_.now);
    if (options_.autoplay.enabled) {
        // The bot's summary lines and table are the output; the debug log stays quiet.
        engine::Log::set_stream(nullptr);
        AutoplayOptions autoplay = options_.autoplay;
        autoplay.level = options_.game.level;
        AutoplaySession session(options_.game,
                                HumanLimits::load(options_.game.content_dir, autoplay.profile),
                                std::cout);
        session.stop_when([] { return SignalWatch::requested(); });
        return session.run(autoplay);
    }
    platform::Services::set_data_directory(options_.game.data_dir);
    // "Yes" on the exit dialog ends the run through the same quit step as the end of a script.
    auto quit = std::make_shared<bool>(false);
    platform::Services::use_headless_defaults([quit] { *quit = true; });

    Game game(options_.game);
    // The runner listens to the log before the first scene wakes, so scripts see its lines.
    ScriptRunner runner(game, options_.fps, std::cout);
    runner.stop_when(quit);
    game.start();
    int status = 0;
    if (options_.script) {
        std::ifstream script = ScriptRunner::open(*options_.script);
        status = runner.run(script, options_.script->filename().string());
    } else {
        while (!runner.stop_requested()) runner.advance_frames(options_.fps);
    }
    // Leaving always goes through the quit step, so the preferences are saved.
    game.quit();
    return status;
}

}  // namespace velmaro
