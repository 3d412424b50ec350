#pragma once
// The game's three themes and how a build makes their clips: rendered with a SoundFont's
// instruments where FluidSynth is built in, read from the files `velmaro --render-music`
// wrote where it is not (the browser), and on the game's own synthesiser, with one log line,
// when either fails. The files hold exactly what the game would render.

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "engine/audio/BackgroundClips.hpp"
#include "engine/audio/MusicSynth.hpp"
#include "engine/core/StopFlag.hpp"
#include "gameplay/SoundManager.hpp"
#include "scenes/MusicComposer.hpp"

namespace velmaro {

class ThemeMusic {
public:
    // Environment variable naming the folder of the pre-rendered themes.
    static constexpr const char* kDirectoryVariable = "VELMARO_MUSIC";
    static constexpr float kPeak = 0.8f;

    struct Theme {
        SoundManager::Player SoundManager::*player;
        const char* clip;
        ThemePlan (*plan)();
    };
    static std::span<const Theme> themes();

    // $VELMARO_MUSIC when set, else the folder the build was told of.
    static std::filesystem::path directory();
    static std::filesystem::path file(const std::filesystem::path& directory,
                                      const std::string& clip);

    // The theme with the SoundFont's instruments at the game's peak, or a problem.
    static engine::MusicSynth::Result render(const Theme& theme,
                                             const std::filesystem::path& soundfont,
                                             engine::StopFlag stop = {});

    // The clip as this build makes it. Runs on a worker: it touches nothing but its own data.
    static engine::BackgroundClips::Made make(const Theme& theme, engine::StopFlag stop);
    static engine::BackgroundClips::Made from_soundfont(const Theme& theme, engine::StopFlag stop);
    static engine::BackgroundClips::Made from_file(const Theme& theme,
                                                   const std::filesystem::path& directory);

    // Renders every theme into `directory` (made if need be), one line per file on `out`.
    // Throws std::runtime_error saying why when this build or machine cannot render them or
    // a file cannot be written.
    static void write_files(const std::filesystem::path& directory, std::ostream& out);
};

}  // namespace velmaro
