/*
 * Turns checked parameters into float samples in stages: a generator fills a buffer, shape()
 * multiplies the envelope in, and mix(), append() and the level helpers combine buffers before
 * make() or clip() wraps them with the rate. tone() and sweep() share oscillate() and check the
 * frequencies for it. play() renders a whole score with the same methods, while note() and
 * parse_notes() turn text into the notes melody() takes. The rate, fixed at construction, is the
 * only state.
 */
#include "engine/audio/ClipSynth.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "engine/core/FloatText.hpp"

namespace engine {

namespace {

std::string text(float v) { return std::to_string(v); }

// Zero passes and gives an empty buffer. NaN and infinity are refused because frames() could not
// round them to a count.
void check_seconds(float seconds, const char* what) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        throw std::invalid_argument(std::string("ClipSynth: ") + what + " duration " +
                                    text(seconds) + " s is not a finite non-negative time");
    }
}

void check_amplitude(float amplitude) {
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(amplitude >= 0.0f && amplitude <= 1.0f)) {
        throw std::invalid_argument("ClipSynth: amplitude " + text(amplitude) + " is outside 0..1");
    }
}

void check_envelope(const ClipSynth::Envelope& e) {
    for (float part : {e.attack, e.decay, e.release}) {
        if (!std::isfinite(part) || part < 0.0f) {
            throw std::invalid_argument("ClipSynth: envelope time " + text(part) +
                                        " s is not a finite non-negative time");
        }
    }
    if (!(e.sustain >= 0.0f && e.sustain <= 1.0f)) {
        throw std::invalid_argument("ClipSynth: envelope sustain " + text(e.sustain) +
                                    " is outside 0..1");
    }
}

// Removes most of the aliasing of a naive step at phase 0 (PolyBLEP).
float blep(float phase, float step) {
    // Just after the jump this runs from -1 up to 0, and just before it from 0 up to 1, each over
    // one step. wave_at() adds it where the wave jumps up and subtracts it where it jumps down. At
    // phase 0 a square gives 1 + (-1) = 0, the middle of its jump from -1 to 1.
    if (phase < step) {
        float t = phase / step;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - step) {
        float t = (phase - 1.0f) / step;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float wave_at(ClipSynth::Wave wave, float phase, float step) {
    switch (wave) {
        case ClipSynth::Wave::sine:
            return std::sin(2.0f * std::numbers::pi_v<float> * phase);
        case ClipSynth::Wave::square: {
            // Phase shifted by half a cycle, so the downward jump at 0.5 lands at 0, where blep()
            // expects it.
            float half = std::fmod(phase + 0.5f, 1.0f);
            return (phase < 0.5f ? 1.0f : -1.0f) + blep(phase, step) - blep(half, step);
        }
        case ClipSynth::Wave::triangle:
            return 1.0f - 4.0f * std::abs(phase - 0.5f);
        case ClipSynth::Wave::saw:
            return 2.0f * phase - 1.0f - blep(phase, step);
    }
    return 0.0f;
}

}  // namespace

// Times and frequencies are divided by rate_ throughout, so the range check also keeps zero out of
// those divisions.
ClipSynth::ClipSynth(int sample_rate) : rate_(sample_rate) {
    if (sample_rate < 8000 || sample_rate > 192000) {
        throw std::invalid_argument("ClipSynth: sample rate " + std::to_string(sample_rate) +
                                    " is outside 8000..192000");
    }
}

std::size_t ClipSynth::frames(float seconds) const {
    check_seconds(seconds, "sound");
    return static_cast<std::size_t>(std::llround(static_cast<double>(seconds) * rate_));
}

void ClipSynth::check_frequency(float frequency, const char* what) const {
    float nyquist = static_cast<float>(rate_) / 2.0f;
    if (!(frequency > 0.0f && frequency < nyquist)) {
        throw std::invalid_argument(std::string("ClipSynth: ") + what + " frequency " +
                                    text(frequency) + " Hz is outside 0.." + text(nyquist) +
                                    " Hz (half the sample rate)");
    }
}

// Rises from 0 to 1 over the attack, falls to the sustain level over the decay and holds it. The
// release multiplies that level down towards 0 and is measured back from the end of the buffer.
void ClipSynth::shape(Samples& samples, const Envelope& e) const {
    const float total = static_cast<float>(samples.size()) / rate_;
    float a = e.attack, d = e.decay, r = e.release;
    if (float sum = a + d + r; sum > total && sum > 0.0f) {
        // A 0.02 s note with times 0.01, 0.08 and 0.08 s gives k = 0.02 / 0.17, about 0.118, so
        // its release lasts about 0.0094 s.
        float k = total / sum;
        a *= k;
        d *= k;
        r *= k;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float t = static_cast<float>(i) / rate_;
        float level = e.sustain;
        if (t < a) {
            // Reached only when a is above t, so a zero attack is skipped, not divided by; a zero
            // decay is skipped the same way.
            level = t / a;
        } else if (t < a + d) {
            level = 1.0f + (e.sustain - 1.0f) * (t - a) / d;
        }
        if (r > 0.0f && t > total - r) level *= (total - t) / r;
        samples[i] *= level;
    }
}

ClipSynth::Samples ClipSynth::oscillate(float from, float to, float seconds, Wave wave,
                                        float amplitude, const Envelope& envelope) const {
    check_amplitude(amplitude);
    check_envelope(envelope);
    Samples out(frames(seconds));
    const double ratio = static_cast<double>(to) / from;
    const double n = static_cast<double>(out.size());
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Equal steps in time multiply the frequency by equal factors: from 140 to 45 Hz the
        // halfway point is sqrt(140 × 45), about 79 Hz, not 92.5. Both ends must be positive,
        // which the callers have checked.
        double f = from == to ? from : from * std::pow(ratio, static_cast<double>(i) / n);
        float step = static_cast<float>(f / rate_);
        out[i] = amplitude * wave_at(wave, static_cast<float>(phase), step);
        // Phase is summed, not computed from i, so a changing frequency does not make the wave
        // jump. Dropping whole cycles keeps it precise in long sounds.
        phase += step;
        phase -= std::floor(phase);
    }
    shape(out, envelope);
    return out;
}

ClipSynth::Samples ClipSynth::silence(float seconds) const { return Samples(frames(seconds)); }

ClipSynth::Samples ClipSynth::tone(float frequency, float seconds, Wave wave, float amplitude,
                                   Envelope envelope) const {
    check_frequency(frequency, "tone");
    return oscillate(frequency, frequency, seconds, wave, amplitude, envelope);
}

ClipSynth::Samples ClipSynth::sweep(float from_frequency, float to_frequency, float seconds,
                                    Wave wave, float amplitude, Envelope envelope) const {
    check_frequency(from_frequency, "sweep start");
    check_frequency(to_frequency, "sweep end");
    return oscillate(from_frequency, to_frequency, seconds, wave, amplitude, envelope);
}

ClipSynth::Samples ClipSynth::noise(float seconds, float amplitude, Envelope envelope,
                                    float brightness, std::uint32_t seed) const {
    check_amplitude(amplitude);
    check_envelope(envelope);
    if (!(brightness > 0.0f && brightness <= 1.0f)) {
        throw std::invalid_argument("ClipSynth: noise brightness " + text(brightness) +
                                    " is outside (0, 1]");
    }
    Samples out(frames(seconds));
    // Its own generator: synthesising a clip must not move the game's seeded draws.
    std::uint32_t x = seed != 0 ? seed : 0x9E3779B9u;
    float y = 0.0f;
    for (float& s : out) {
        // Xorshift: a zero state would stay zero for good, which is why seed 0 is replaced above.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        float white = static_cast<float>(x) / 4294967295.0f * 2.0f - 1.0f;
        // Moves y a share of the way to the new value: with brightness 0.6 and two white values of
        // 1, y goes 0, 0.6, 0.84. It stays within -1..1, so amplitude bounds the result.
        y += brightness * (white - y);
        s = amplitude * y;
    }
    shape(out, envelope);
    return out;
}

ClipSynth::Samples ClipSynth::melody(const std::vector<Note>& notes, Wave wave, float amplitude,
                                     Envelope envelope) const {
    Samples out;
    for (const Note& n : notes) {
        // Only an exact 0 is a rest; tone() would throw on it, as it does on other frequencies out
        // of range.
        append(out, n.frequency == 0.0f ? silence(n.seconds)
                                        : tone(n.frequency, n.seconds, wave, amplitude, envelope));
    }
    return out;
}

// Sums are left unclamped, so samples may pass 1 until limit() or normalize() is called. A
// negative at_seconds throws in frames().
void ClipSynth::mix(Samples& into, const Samples& add, float at_seconds, float gain) const {
    std::size_t start = frames(at_seconds);
    if (into.size() < start + add.size()) into.resize(start + add.size(), 0.0f);
    for (std::size_t i = 0; i < add.size(); ++i) into[start + i] += gain * add[i];
}

void ClipSynth::append(Samples& into, const Samples& add) {
    into.insert(into.end(), add.begin(), add.end());
}

void ClipSynth::scale(Samples& samples, float gain) {
    for (float& s : samples) s *= gain;
}

void ClipSynth::normalize(Samples& samples, float peak) {
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0.0f) scale(samples, peak / loudest);
}

void ClipSynth::limit(Samples& samples) {
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
}

AudioClip ClipSynth::make(std::string name, Samples samples) const {
    return AudioClip(std::move(name), std::move(samples), rate_);
}

std::shared_ptr<const AudioClip> ClipSynth::clip(std::string name, Samples samples) const {
    return std::make_shared<const AudioClip>(make(std::move(name), std::move(samples)));
}

ClipSynth::Samples ClipSynth::play(const MusicScore& score) const {
    if (!(score.length > 0.0)) return {};
    Samples out = silence(static_cast<float>(score.length));
    for (const MusicNote& n : score.notes) {
        // A start before 0 plays at 0, as mix() would throw on it. Clamping the velocity keeps amp
        // inside what check_amplitude() accepts.
        const float at = static_cast<float>(std::max(n.start, 0.0));
        const float amp = std::clamp(n.velocity, 0.0f, 1.0f);
        const MusicVoice* voice = score.voice(n.channel);
        const float gain = voice != nullptr ? voice->volume : 0.8f;
        if (n.channel == MusicScore::kDrumChannel) {
            // General MIDI kit: 35/36 kicks, 37..40 snares and claps, the rest cymbals.
            if (n.key <= 36) {
                mix(out,
                    sweep(140.0f, 45.0f, 0.22f, Wave::sine, amp * 0.7f,
                          {0.001f, 0.05f, 0.6f, 0.1f}),
                    at, gain);
            } else if (n.key <= 40) {
                mix(out, noise(0.16f, amp * 0.45f, {0.001f, 0.04f, 0.3f, 0.08f}, 0.6f, 41), at,
                    gain);
            } else {
                mix(out, noise(0.05f, amp * 0.2f, {0.001f, 0.01f, 0.3f, 0.03f}, 1.0f, 43), at,
                    gain);
            }
            continue;
        }
        const float f = midi_note(std::clamp(n.key, 12, 120));
        // Skipped here because a throw from tone() would lose the whole score. At a rate of 8000
        // the limit is 3600 Hz: key 105 (3520 Hz) plays, key 106 does not.
        if (f >= 0.45f * static_cast<float>(rate_)) continue;
        // The key decides first: below 48 it is bass whatever the program. Programs 48..55 are
        // General MIDI's ensemble sounds, strings and choirs among them.
        const bool bass = n.key < 48;
        const bool pad = voice != nullptr && voice->program >= 48 && voice->program < 56;
        const Wave wave = bass ? Wave::triangle : pad ? Wave::saw : Wave::square;
        const float level = bass ? 0.35f : pad ? 0.06f : 0.12f;
        // The floor of 0.02 s also keeps negative lengths away from check_seconds(), which would
        // throw.
        const float seconds = static_cast<float>(std::max(n.length, 0.02));
        mix(out, tone(f, seconds, wave, amp * level, {0.01f, 0.08f, 0.7f, 0.08f}), at, gain);
    }
    const std::size_t loop = frames(static_cast<float>(score.length));
    // The modulo lets a long ring wrap more than once: with a loop of 2205 frames, frame 5000
    // lands on 590. Frames past the loop are only read and frames inside it only written, so
    // nothing is added twice.
    for (std::size_t i = loop; i < out.size(); ++i) out[i % loop] += out[i];
    out.resize(loop);
    limit(out);
    return out;
}

float ClipSynth::midi_note(int number) {
    // Key 69 is 440 Hz and 12 keys double it: key 60 gives 440 × 2^(-9/12), about 261.6 Hz.
    return 440.0f * std::exp2(static_cast<float>(number - 69) / 12.0f);
}

float ClipSynth::note(std::string_view name) {
    auto bad = [&](const char* why) {
        return std::invalid_argument("ClipSynth: note '" + std::string(name) + "' " + why);
    };
    if (name.empty()) throw bad("is empty");
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = name[0];
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') throw bad("does not start with a letter A to G");
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        // The accidental may cross the octave: Cb4 is 60 - 1 = 59, the same key as B3.
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    int octave = 0;
    const char* first = name.data() + i;
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, octave);
    // The number must take up the rest of the name, so A4x is refused. from_chars() reads a minus
    // sign, which C-1 needs.
    if (ec != std::errc() || end != last || first == last) throw bad("has no octave number");
    if (octave < -1 || octave > 9) throw bad("has an octave outside -1..9");
    return midi_note(12 * (octave + 1) + semitone);
}

std::vector<ClipSynth::Note> ClipSynth::parse_notes(std::string_view score) {
    std::vector<Note> out;
    std::size_t at = 0;
    while (at < score.size()) {
        if (score[at] == ' ' || score[at] == '\t' || score[at] == '\n') {
            ++at;
            continue;
        }
        std::size_t end = score.find_first_of(" \t\n", at);
        std::string_view word = score.substr(at, end == std::string_view::npos ? end : end - at);
        // Left on the separator, which the next pass skips; after the last word it ends the loop.
        at = end == std::string_view::npos ? score.size() : end;
        std::size_t colon = word.find(':');
        if (colon == std::string_view::npos) {
            throw std::invalid_argument("ClipSynth: score word '" + std::string(word) +
                                        "' is not NAME:SECONDS");
        }
        std::string_view name = word.substr(0, colon);
        const std::optional<float> seconds = FloatText::read_float(word.substr(colon + 1));
        if (!seconds) {
            throw std::invalid_argument("ClipSynth: score word '" + std::string(word) +
                                        "' has no duration in seconds");
        }
        check_seconds(*seconds, "note");
        // An empty name, as in ":0.1", reaches note() and throws there.
        out.push_back({name == "-" ? 0.0f : note(name), *seconds});
    }
    return out;
}

}  // namespace engine
