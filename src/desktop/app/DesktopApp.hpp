#pragma once
// The game in a window: an SDL2 window with an OpenGL 3.3 core context, the 3D view of the
// loaded scene, the engine's widgets drawn with Dear ImGui, mouse, touch and keyboard
// input, and the sound players heard through OpenAL. With a screenshot path it renders a
// fixed number of frames on a fixed clock, saves the last one as a PNG and quits; with a
// script it plays the script as the headless game does, drawing every frame, and saves a
// PNG at each `screenshot FILE`. Both also work without a display (SDL_VIDEODRIVER=offscreen).

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>

#include "autoplay/HumanLimits.hpp"
#include "desktop/render/RenderQuality.hpp"
#include "platform/DeviceClock.hpp"
#include "scenes/Game.hpp"

namespace velmaro {

struct DesktopOptions {
    GameOptions game;
    int width = 1280;  // window size in screen coordinates
    int height = 720;
    bool fullscreen = false;
    desktop::RenderQuality quality;  // the picture's preset
    // Render `frames` frames (each 1/60 s of game time), save the last as a PNG, quit.
    std::optional<std::filesystem::path> screenshot;
    int frames = 60;
    // Play this script (the headless runner's commands), then quit. The person's input is
    // ignored meanwhile; only closing the window ends the run early.
    std::optional<std::filesystem::path> script;
    int fps = 60;  // frames a second of game time for the script and the screenshot run
    std::optional<platform::DeviceClock::TimePoint> now;  // the device clock's start
    // Write the mixed sound to this WAV file instead of playing it on a device, each frame's
    // share of it as the frame ends: the file holds the game's time, however fast it ran.
    std::optional<std::filesystem::path> audio_out;
    // A CSV row of frame rate, draw calls and resident memory every second of frames. When
    // unset, the VELMARO_STATS environment variable may name the file (for the benchmarks,
    // which need no option of their own).
    std::optional<std::filesystem::path> stats;
    // The player bot plays (a demo); any key, click or touch hands the controls back. With a
    // level it plays that level and quits with its result.
    bool autoplay = false;
    std::string autoplay_profile = HumanLimits::kDefaultProfile;  // the bot's human limits, by name
    bool vsync = true;  // off for screenshot and script runs, which draw as fast as they can
    int fps_cap = 0;    // frames per second at most when vsync is off; 0: no cap
};

class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options);

    // Exit status: 0 after a normal quit, 1 when the screenshot failed or the script stopped
    // on a line.
    int run();

    // A message box for what stops the game before its window opens; without a display it
    // shows nothing, and the caller has said it on stderr as well.
    static void show_error(const std::string& title, const std::string& message);

private:
    DesktopOptions options_;
};

}  // namespace velmaro
