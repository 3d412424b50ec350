/*
 * Renders a score offline through FluidSynth into one mono buffer, and finds the SoundFont to play
 * it with. render() sets up a synth for the one call, turns the notes into time-ordered on and off
 * events, and alternates between rendering up to an event and sending it. Failures come back as
 * text in the result's `problem`; a requested stop gives no samples and sets no problem. Built
 * without FluidSynth, render() only reports that.
 */
#include "engine/audio/MusicSynth.hpp"

#if VELMARO_HAS_FLUIDSYNTH
#include <fluidsynth.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>

namespace engine {

namespace {

const char* const kDebianSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/MuseScore_General.sf2",
};

}  // namespace

#if VELMARO_HAS_FLUIDSYNTH
namespace {

// What rings on past the score's end, folded back onto its start so the loop is seamless.
constexpr double kTailSeconds = 3.0;
constexpr int kBlock = 512;

struct Event {
    double at;
    bool on;
    int channel;
    int key;
    int velocity;
};

std::vector<Event> events_of(const MusicScore& score) {
    std::vector<Event> events;
    events.reserve(score.notes.size() * 2);
    for (const MusicNote& n : score.notes) {
        // At least 1, because a MIDI note-on with velocity 0 means note-off. A velocity of 0.8
        // gives 102.
        const int velocity = std::clamp(static_cast<int>(std::lround(n.velocity * 127.0f)), 1, 127);
        const int key = std::clamp(n.key, 0, 127);
        const int channel = std::clamp(n.channel, 0, 15);
        events.push_back({std::max(n.start, 0.0), true, channel, key, velocity});
        events.push_back(
            {std::max(n.start + std::max(n.length, 0.0), 0.0), false, channel, key, 0});
    }
    // A key struck again on the same channel: its earlier note ends first.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.at != b.at) return a.at < b.at;
        return !a.on && b.on;
    });
    return events;
}

int midi_value(float share) {
    return std::clamp(static_cast<int>(std::lround(share * 127.0f)), 0, 127);
}

// FluidSynth's own messages would go to stderr; the caller reports what matters.
void quiet_fluidsynth() {
    // The log handlers are global to FluidSynth, so setting them once serves every render.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// Frees both on every return path of render(), the synth first because it was built on the
// settings.
struct Fluid {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    ~Fluid() {
        if (synth != nullptr) delete_fluid_synth(synth);
        if (settings != nullptr) delete_fluid_settings(settings);
    }
};

}  // namespace
#endif

std::optional<std::filesystem::path> MusicSynth::find_soundfont() {
    // A chosen path that is not a regular file gives no SoundFont at all, without trying the usual
    // places; an empty variable counts as unset. The error_code overload keeps an unreadable path
    // from throwing.
    if (const char* chosen = std::getenv(kSoundFontVariable);
        chosen != nullptr && *chosen != '\0') {
        std::error_code error;
        if (std::filesystem::is_regular_file(chosen, error)) return std::filesystem::path(chosen);
        return std::nullopt;
    }
    for (const char* path : kDebianSoundFonts) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return std::filesystem::path(path);
    }
    return std::nullopt;
}

#if !VELMARO_HAS_FLUIDSYNTH
MusicSynth::Result MusicSynth::render(const MusicScore&, const std::filesystem::path&, StopFlag,
                                      int) {
    return Result{{}, kNoFluidSynth};
}
#else
MusicSynth::Result MusicSynth::render(const MusicScore& score,
                                      const std::filesystem::path& soundfont, StopFlag stop,
                                      int sample_rate) {
    Result result;
    if (score.length <= 0.0) {
        result.problem = "the score " + score.name + " has no length";
        return result;
    }
    std::unique_lock turn(one_at_a_time_, std::defer_lock);
    // Waits in 10 ms slices so that a stop is noticed while another render holds the mutex. `turn`
    // is declared before `fluid`, so this synth is gone before the next render starts.
    while (!turn.try_lock_for(std::chrono::milliseconds(10))) {
        if (stop.stop_requested()) return result;
    }
    if (stop.stop_requested()) return result;
    quiet_fluidsynth();
    Fluid fluid;
    if (fluid.settings == nullptr) {
        result.problem = "FluidSynth could not start";
        return result;
    }
    // Set before new_fluid_synth(), which configures the synth from them.
    fluid_settings_setnum(fluid.settings, "synth.sample-rate", sample_rate);
    fluid_settings_setnum(fluid.settings, "synth.gain", 0.5);
    fluid_settings_setint(fluid.settings, "synth.reverb.active", 1);
    fluid_settings_setint(fluid.settings, "synth.chorus.active", 0);
    fluid.synth = new_fluid_synth(fluid.settings);
    if (fluid.synth == nullptr) {
        result.problem = "FluidSynth could not start";
        return result;
    }
    if (fluid_synth_sfload(fluid.synth, soundfont.string().c_str(), 1) == FLUID_FAILED) {
        result.problem = "FluidSynth cannot read the SoundFont " + soundfont.string();
        return result;
    }
    for (const MusicVoice& v : score.voices) {
        if (v.channel != MusicScore::kDrumChannel)
            fluid_synth_program_change(fluid.synth, v.channel, std::clamp(v.program, 0, 127));
        // Controllers 7, 10 and 91 are MIDI volume, pan and reverb send. A pan of 0 becomes 0.5
        // and then 64, the MIDI centre.
        fluid_synth_cc(fluid.synth, v.channel, 7, midi_value(v.volume));
        fluid_synth_cc(fluid.synth, v.channel, 10, midi_value((v.pan + 1.0f) / 2.0f));
        fluid_synth_cc(fluid.synth, v.channel, 91, midi_value(v.reverb));
    }

    const auto loop_frames = static_cast<std::size_t>(std::lround(score.length * sample_rate));
    const auto total_frames =
        loop_frames + static_cast<std::size_t>(std::lround(kTailSeconds * sample_rate));
    std::vector<float> left(kBlock), right(kBlock);
    std::vector<float>& out = result.samples;
    out.reserve(total_frames);
    // Renders up to an absolute frame, so a second event on the same frame adds no sound in
    // between. Blocks shrink to end exactly there: 1000 new frames are 512 and then 488. False
    // means a stop, which is checked before each block.
    const auto render_to = [&](std::size_t frame) {
        while (out.size() < frame) {
            if (stop.stop_requested()) return false;
            const int n = static_cast<int>(std::min<std::size_t>(kBlock, frame - out.size()));
            fluid_synth_write_float(fluid.synth, n, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < n; ++i) out.push_back(0.5f * (left[i] + right[i]));
        }
        return true;
    };
    for (const Event& e : events_of(score)) {
        // Events past the tail are held to its end, where no more sound is rendered.
        const auto frame =
            std::min(static_cast<std::size_t>(std::lround(e.at * sample_rate)), total_frames);
        if (!render_to(frame)) {
            // Drops the partial sound, so a stop does not pass for a short score.
            out.clear();
            return result;
        }
        if (e.on) {
            fluid_synth_noteon(fluid.synth, e.channel, e.key, e.velocity);
        } else {
            fluid_synth_noteoff(fluid.synth, e.channel, e.key);
        }
    }
    // Lets the last notes ring on after the final event; a score with no notes gets all its frames
    // here.
    if (!render_to(total_frames)) {
        out.clear();
        return result;
    }
    for (std::size_t i = loop_frames; i < out.size(); ++i) out[i - loop_frames] += out[i];
    out.resize(loop_frames);
    return result;
}
#endif

}  // namespace engine
