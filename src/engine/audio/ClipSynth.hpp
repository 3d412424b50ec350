#pragma once
// Builds the game's sounds from code: tones with an envelope, frequency sweeps, noise
// bursts, melodies, and mixing. Output is mono float samples at the synth's rate. Bad
// input (negative durations, frequencies at or above half the sample rate, malformed note
// names) throws std::invalid_argument naming the value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/MusicScore.hpp"

namespace engine {

// Attack, decay and release in seconds; sustain is the level (0..1) held between decay and
// release. A sound shorter than attack + decay + release shortens all three alike.
struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.02f;
};

// One note of a melody; a frequency of 0 is a rest.
struct SynthNote {
    float frequency;
    float seconds;
};

class ClipSynth {
public:
    using Samples = std::vector<float>;

    enum class Wave { sine, square, triangle, saw };

    using Envelope = SynthEnvelope;
    using Note = SynthNote;

    static constexpr int kDefaultSampleRate = 22050;

    explicit ClipSynth(int sample_rate = kDefaultSampleRate);
    int sample_rate() const { return rate_; }
    std::size_t frames(float seconds) const;

    Samples silence(float seconds) const;
    Samples tone(float frequency, float seconds, Wave wave = Wave::sine, float amplitude = 0.5f,
                 Envelope envelope = {}) const;
    // Glides exponentially (evenly in pitch) from one frequency to the other.
    Samples sweep(float from_frequency, float to_frequency, float seconds, Wave wave = Wave::sine,
                  float amplitude = 0.5f, Envelope envelope = {}) const;
    // White noise through a one-pole low-pass: brightness 1 is unfiltered, smaller values
    // darken it (rumbles, blasts). The same seed gives the same burst.
    Samples noise(float seconds, float amplitude = 0.5f, Envelope envelope = {},
                  float brightness = 1.0f, std::uint32_t seed = 1) const;
    // The notes back to back, each with its own envelope.
    Samples melody(const std::vector<Note>& notes, Wave wave = Wave::square, float amplitude = 0.3f,
                   Envelope envelope = {}) const;

    // A score on the synth's own waves, for when there are no instrument samples: drums as
    // noise and sweeps, bass and pads soft, leads bright. What rings past the end is folded
    // back onto the start, so the result loops.
    Samples play(const MusicScore& score) const;

    // Adds `add` × gain into `into` starting `at_seconds` in, growing `into` as needed.
    void mix(Samples& into, const Samples& add, float at_seconds = 0.0f, float gain = 1.0f) const;
    static void append(Samples& into, const Samples& add);
    static void scale(Samples& samples, float gain);
    // Scales so that the loudest sample reaches `peak`; silence stays silent.
    static void normalize(Samples& samples, float peak = 0.9f);
    // Clamps every sample into -1..1, after mixing has summed past it.
    static void limit(Samples& samples);

    AudioClip make(std::string name, Samples samples) const;
    std::shared_ptr<const AudioClip> clip(std::string name, Samples samples) const;

    // "A4" is 440 Hz; sharps '#', flats 'b', octaves from -1 ("C-1") up.
    static float note(std::string_view name);
    static float midi_note(int number);
    // A score of "NAME:SECONDS" words separated by spaces; "-" names a rest:
    // "C5:0.1 E5:0.1 -:0.05 G5:0.3".
    static std::vector<Note> parse_notes(std::string_view score);

private:
    void check_frequency(float frequency, const char* what) const;
    Samples oscillate(float from_frequency, float to_frequency, float seconds, Wave wave,
                      float amplitude, const Envelope& envelope) const;
    void shape(Samples& samples, const Envelope& envelope) const;

    int rate_;
};

}  // namespace engine
