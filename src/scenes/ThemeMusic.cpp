/*
 * Turns each theme's plan into an audio clip, either while the game runs or ahead of time into WAV
 * files. With FluidSynth in the build, make renders through a SoundFont; otherwise it reads the
 * file named after the clip. Both routes fall back to plain waves and hand back a note saying why.
 * write_files runs the same render over the whole table, so file and live versions share one path,
 * but it throws where make would fall back.
 */
#include "scenes/ThemeMusic.hpp"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/audio/AdpcmWavReader.hpp"
#include "engine/audio/AdpcmWavWriter.hpp"
#include "engine/audio/ClipSynth.hpp"
#include "scenes/ContentLoader.hpp"

namespace velmaro {

namespace {

constexpr const char* kFallback = "; playing the music on the game's own synthesiser";

// Each row ties a SoundManager player, reached through a member pointer, to a clip name and the
// function that returns its plan. The clip name is also the file name, so after renaming one the
// files must be written again.
const ThemeMusic::Theme kThemes[] = {
    {&SoundManager::gp, "music.gameplay", &MusicComposer::play_theme},
    {&SoundManager::mm, "music.menu", &MusicComposer::menu_theme},
    {&SoundManager::ss, "music.selection", &MusicComposer::selection_theme},
};

std::string no_soundfont() {
    return std::string("no General MIDI SoundFont (set ") + engine::MusicSynth::kSoundFontVariable +
           " or install fluid-soundfont-gm)";
}

// The score on plain waves, for when the instruments cannot be had.
engine::BackgroundClips::Made on_own_synth(const ThemeMusic::Theme& theme, std::string note) {
    // Built on the first fallback and reused after that. C++ guards the first construction of a
    // local static, which matters because this can run on a worker.
    static const engine::ClipSynth synth(engine::MusicSynth::kSampleRate);
    std::vector<float> samples = synth.play(MusicComposer::compose(theme.plan()));
    engine::ClipSynth::normalize(samples, ThemeMusic::kPeak);
    return {std::make_shared<const engine::AudioClip>(theme.clip, std::move(samples),
                                                      engine::MusicSynth::kSampleRate),
            "Music: " + note + kFallback};
}

}  // namespace

std::span<const ThemeMusic::Theme> ThemeMusic::themes() { return kThemes; }

std::filesystem::path ThemeMusic::directory() {
    // A variable that is set but empty counts as unset, so it cannot yield an empty path.
    if (const char* chosen = std::getenv(kDirectoryVariable);
        chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
#ifdef VELMARO_MUSIC_DIR
    return VELMARO_MUSIC_DIR;
#else
    // The music folder sits beside the content folder: data/content leads to data/music.
    return ContentLoader::default_directory().parent_path() / "music";
#endif
}

std::filesystem::path ThemeMusic::file(const std::filesystem::path& directory,
                                       const std::string& clip) {
    // The suffix is added as text because clip names contain a dot: music.menu becomes
    // music.menu.wav. Replacing the extension instead would turn all three names into music.wav.
    return directory / (clip + ".wav");
}

engine::MusicSynth::Result ThemeMusic::render(const Theme& theme,
                                              const std::filesystem::path& soundfont,
                                              engine::StopFlag stop) {
    engine::MusicSynth::Result r =
        engine::MusicSynth::render(MusicComposer::compose(theme.plan()), soundfont, stop);
    // A stopped or failed render can come back without samples, and then there is no peak to
    // scale.
    if (!r.samples.empty()) engine::ClipSynth::normalize(r.samples, kPeak);
    return r;
}

engine::BackgroundClips::Made ThemeMusic::make(const Theme& theme, engine::StopFlag stop) {
    if (engine::MusicSynth::available()) return from_soundfont(theme, stop);
    return from_file(theme, directory());
}

engine::BackgroundClips::Made ThemeMusic::from_soundfont(const Theme& theme,
                                                         engine::StopFlag stop) {
    const auto soundfont = engine::MusicSynth::find_soundfont();
    if (!soundfont) return on_own_synth(theme, no_soundfont());
    engine::MusicSynth::Result r = render(theme, *soundfont, stop);
    // No samples and no problem means the stop flag ended the render. This returns an empty result
    // rather than starting the fallback, which would do the work that was just called off.
    if (r.samples.empty() && r.problem.empty()) return {};  // stopped
    if (!r.problem.empty()) return on_own_synth(theme, r.problem);
    return {std::make_shared<const engine::AudioClip>(theme.clip, std::move(r.samples),
                                                      engine::MusicSynth::kSampleRate),
            ""};
}

engine::BackgroundClips::Made ThemeMusic::from_file(const Theme& theme,
                                                    const std::filesystem::path& directory) {
    const std::filesystem::path path = file(directory, theme.clip);
    try {
        engine::AdpcmWavReader::Sound sound = engine::AdpcmWavReader::read(path);
        if (sound.samples.empty()) {
            return on_own_synth(theme, "the sound file " + path.string() + " is empty");
        }
        // The rate comes from the file, so a file written at another rate keeps its pitch.
        return {std::make_shared<const engine::AudioClip>(theme.clip, std::move(sound.samples),
                                                          sound.sample_rate),
                ""};
    } catch (const std::runtime_error& e) {
        // Only std::runtime_error and its subclasses lead to the fallback; other exceptions leave
        // this method.
        return on_own_synth(theme, e.what());
    }
}

void ThemeMusic::write_files(const std::filesystem::path& directory, std::ostream& out) {
    if (!engine::MusicSynth::available()) {
        throw std::runtime_error("this build has no FluidSynth to render the music with");
    }
    const auto soundfont = engine::MusicSynth::find_soundfont();
    if (!soundfont) throw std::runtime_error("cannot render the music: " + no_soundfont());
    std::error_code error;
    // A folder that already exists is no error. The error_code form lets the exception below name
    // the folder and the reason.
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw std::runtime_error("cannot make the folder " + directory.string() + ": " +
                                 error.message());
    }
    for (const Theme& theme : kThemes) {
        engine::MusicSynth::Result r = render(theme, *soundfont);
        // One failing theme ends the run, and the files of the rows before it stay on disk.
        if (!r.problem.empty()) throw std::runtime_error("cannot render the music: " + r.problem);
        const std::filesystem::path path = file(directory, theme.clip);
        engine::AdpcmWavWriter::write(path, r.samples, engine::MusicSynth::kSampleRate);
        out << "Music: wrote " << path.string() << " (" << std::filesystem::file_size(path)
            << " bytes)\n";
    }
}

}  // namespace velmaro
