#pragma once
// The options of the velmaro command.

#include <optional>
#include <string>

#include "headless/HeadlessApp.hpp"

namespace velmaro {

struct CommandLine {
    bool help = false;
    bool headless = false;
    HeadlessOptions run;
    // Desktop window options.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;
    int screenshot_frames = 0;
    std::string audio_out;
    // The picture's quality preset by name (the window checks it); unset: the environment's
    // VELMARO_QUALITY, else medium.
    std::optional<std::string> quality;
    // Writes the themes as sound files into this folder and ends, without playing.
    std::string render_music;

    // Throws std::invalid_argument naming the option that is wrong.
    static CommandLine parse(int argc, const char* const* argv);
    static std::string usage();
};

}  // namespace velmaro
