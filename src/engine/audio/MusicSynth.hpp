#pragma once
// Renders a score with the instrument samples of a General MIDI SoundFont (FluidSynth, offline,
// no audio driver) into mono samples that loop: what rings past the score's end is folded
// back onto its start. Safe to run on a worker thread: it touches no engine state and logs
// nothing; a failure comes back as a problem to report. A build without FluidSynth (the
// browser's) renders nothing and says so.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/MusicScore.hpp"
#include "engine/core/StopFlag.hpp"

namespace engine {

class MusicSynth {
public:
    static constexpr int kSampleRate = 22050;
    // Environment variable naming the SoundFont to use instead of the system's.
    static constexpr const char* kSoundFontVariable = "VELMARO_SOUNDFONT";
    // The problem every render reports where the game is built without FluidSynth.
    static constexpr const char* kNoFluidSynth = "no FluidSynth in this build";

    static constexpr bool available() { return VELMARO_HAS_FLUIDSYNTH; }

    struct Result {
        std::vector<float> samples;  // empty when nothing was rendered
        std::string problem;         // why, when nothing was rendered and it was not stopped
    };

    // $VELMARO_SOUNDFONT when set (even to a missing file, so a run can do without), else
    // the first General MIDI SoundFont Debian installs.
    static std::optional<std::filesystem::path> find_soundfont();

    // Stops early, with nothing rendered and no problem, once `stop` is requested. One render
    // at a time: each holds a whole SoundFont in memory while it runs.
    static Result render(const MusicScore& score, const std::filesystem::path& soundfont,
                         StopFlag stop = {}, int sample_rate = kSampleRate);

private:
    static inline std::timed_mutex one_at_a_time_;
};

}  // namespace engine
