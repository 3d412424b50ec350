#pragma once
// The game in a window: an SDL2 window with an OpenGL 3.3 core context, the 3D view of the
// loaded scene, the engine's widgets drawn with Dear ImGui, mouse, touch and keyboard
// input, and the sound players heard through OpenAL. With a screenshot path it renders a
// fixed number of frames on a fixed clock, saves the last one as a PNG and quits, which
// also works without a display (SDL_VIDEODRIVER=offscreen).

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>

#include "scenes/Game.hpp"

namespace velmaro {

struct DesktopOptions {
    GameOptions game;
    int width = 1280;  // window size in screen coordinates
    int height = 720;
    bool fullscreen = false;
    // Render `frames` frames (each 1/60 s of game time), save the last as a PNG, quit.
    std::optional<std::filesystem::path> screenshot;
    int frames = 60;
    // Write the mixed sound to this WAV file instead of playing it on a device.
    std::optional<std::filesystem::path> audio_out;
    bool vsync = true;  // off for screenshot runs, which draw as fast as they can
    int fps_cap = 0;    // frames per second at most when vsync is off; 0: no cap
};

class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options);

    // Exit status: 0 after a normal quit, 1 when the window or the screenshot failed.
    int run();

private:

    DesktopOptions options_;
};

}  // namespace velmaro
