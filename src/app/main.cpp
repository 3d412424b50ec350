// velmaro: the game. Headless with --headless (or when built without the desktop front-end).

#include <iostream>
#include <optional>
#include <string>

#include "app/CommandLine.hpp"
#include "engine/store/DataDirectoryLock.hpp"
#include "headless/HeadlessApp.hpp"
#include "scenes/ContentError.hpp"
#include "scenes/ThemeMusic.hpp"
#ifdef VELMARO_HAS_DESKTOP
#include <optional>

#include "autoplay/ScratchDirectory.hpp"
#include "desktop/app/DesktopApp.hpp"
#include "headless/SignalWatch.hpp"
#endif

#ifdef VELMARO_HAS_DESKTOP
namespace {
// `demo_data` keeps the demo's scratch folder for as long as the window runs.
velmaro::DesktopOptions desktop_options(const velmaro::CommandLine& cl,
                                        std::optional<velmaro::ScratchDirectory>& demo_data) {
    velmaro::DesktopOptions o;
    o.game = cl.run.game;
    o.width = cl.width;
    o.height = cl.height;
    o.fullscreen = cl.fullscreen;
    o.quality = velmaro::desktop::RenderQuality::chosen(cl.quality, "VELMARO_QUALITY");
    if (!cl.screenshot.empty()) {
        o.screenshot = cl.screenshot;
        o.frames = cl.screenshot_frames;
    }
    if (!cl.audio_out.empty()) o.audio_out = cl.audio_out;
    o.script = cl.run.script;
    o.fps = cl.run.fps;
    o.now = cl.run.now;
    o.autoplay = cl.run.autoplay.enabled;
    o.autoplay_profile = cl.run.autoplay.profile;
    if (o.autoplay && !cl.run.autoplay.data_dir) {
        // The demo plays a fresh install and leaves the player's own progress alone, unless
        // told which data directory to play in.
        demo_data.emplace("velmaro-autoplay-demo");
        o.game.data_dir = demo_data->path();
    }
    return o;
}
}  // namespace
#endif

namespace {
// The bot without --data-dir and the win rates play in scratch directories of their own.
bool plays_in_data_directory(const velmaro::CommandLine& cl) {
    return !cl.run.autoplay.enabled || cl.run.autoplay.data_dir.has_value();
}

[[maybe_unused]] bool opens_window(const velmaro::CommandLine& cl) {
#ifdef VELMARO_HAS_DESKTOP
    // Win rates over seeds are measured headless only.
    return !cl.headless && !cl.run.autoplay.seeds;
#else
    (void)cl;
    return false;
#endif
}

// Touches no data directory: it only writes the sound files.
int render_music(const std::string& directory) {
    try {
        velmaro::ThemeMusic::write_files(directory, std::cout);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "velmaro: " << error.what() << "\n";
        return 2;
    }
}

int refuse_second_copy(const velmaro::CommandLine& cl) {
    const std::string message =
        "another copy of the game is already running on the data directory " +
        cl.run.game.data_dir.string() +
        "; close it first, or give this one its own with --data-dir";
    std::cerr << "velmaro: " << message << "\n";
#ifdef VELMARO_HAS_DESKTOP
    if (opens_window(cl)) velmaro::DesktopApp::show_error("Velmaro is already running", message);
#endif
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    velmaro::CommandLine options;
    try {
        options = velmaro::CommandLine::parse(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "velmaro: " << error.what() << " (velmaro --help lists the options)\n";
        return 2;
    }
    if (options.help) {
        std::cout << velmaro::CommandLine::usage();
        return 0;
    }
    if (!options.render_music.empty()) return render_music(options.render_music);
#ifndef VELMARO_HAS_DESKTOP
    if (!options.audio_out.empty()) {
        std::cerr
            << "velmaro: --audio-out records the window's sound, and this build has no window\n";
        return 2;
    }
#elif defined(__EMSCRIPTEN__)
    if (!options.audio_out.empty()) {
        std::cerr << "velmaro: --audio-out records through a sound device the browser does not "
                     "have; it works in the desktop game only\n";
        return 2;
    }
#endif
    // One game per data directory, held until the process ends: a second copy would load
    // the same progress and save its own over what this one earns.
    std::optional<engine::DataDirectoryLock> lock;
    if (plays_in_data_directory(options)) {
        lock.emplace(options.run.game.data_dir);
        if (lock->state() == engine::DataDirectoryLock::State::TakenByAnother) {
            return refuse_second_copy(options);
        }
    }
    try {
#ifdef VELMARO_HAS_DESKTOP
        if (opens_window(options)) {
            // ^C and a kill end the window in order from here on, and the demo's folder with it.
            velmaro::SignalWatch::install();
            std::optional<velmaro::ScratchDirectory> demo_data;
            return velmaro::DesktopApp(desktop_options(options, demo_data)).run();
        }
#endif
        return velmaro::HeadlessApp(options.run).run();
    } catch (const velmaro::ContentError& error) {
        std::cerr << "velmaro: content: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "velmaro: " << error.what() << "\n";
        return 2;
    }
}
