/*
 * Checks synthesized sound by measuring it: the tests render short buffers at a low sample rate,
 * then count zero crossings for pitch and take the largest sample for level. Sample positions
 * follow from seconds times the rate, so the windows can be placed inside a chosen note, rest or
 * envelope phase. The later tests cover note names and text, mixing buffers into a clip, and the
 * errors for bad arguments, which must name the offending value or parameter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/ClipSynth.hpp"

namespace {

using engine::ClipSynth;
using Wave = ClipSynth::Wave;

// Keeps the sample positions round: a tenth of a second is 800 samples. Half of it, 4000 Hz, is
// the frequency that the last test expects to be refused.
constexpr int kRate = 8000;

// Upward zero crossings per second: the fundamental of a plain periodic wave.
float measured_frequency(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0.0f && s[i] >= 0.0f;
    return static_cast<float>(crossings) * kRate / static_cast<float>(to - from);
}

// The end is clipped to the buffer, so the default measures to the last sample, and an empty range
// gives 0.
float peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

TEST(ClipSynthTest, TonesHaveTheirFrequencyLengthAndLevel) {
    const ClipSynth synth(kRate);
    for (Wave wave : {Wave::sine, Wave::square, Wave::triangle, Wave::saw}) {
        SCOPED_TRACE(static_cast<int>(wave));
        auto s = synth.tone(200.0f, 0.5f, wave, 0.4f);
        ASSERT_EQ(s.size(), 4000u);
        // The window leaves out 400 samples at both ends, away from the opening and closing of the
        // envelope.
        EXPECT_NEAR(measured_frequency(s, 400, 3600), 200.0f, 5.0f);
        EXPECT_LE(peak(s), 0.4f * 1.1f);  // band-limiting may overshoot a little
        EXPECT_GT(peak(s), 0.3f);
        EXPECT_NEAR(s.front(), 0.0f, 1e-6f);   // the envelope opens from silence
        EXPECT_LT(std::abs(s.back()), 0.01f);  // and closes to it
    }
}

TEST(ClipSynthTest, EnvelopeShapesAttackSustainAndRelease) {
    const ClipSynth synth(kRate);
    // Attack, decay, sustain level and release. Over one second the attack ends at sample 800, the
    // decay at 1600, and the release starts at 6400, so the window from 2000 to 5000 holds nothing
    // but the sustain.
    ClipSynth::Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    auto s = synth.tone(400.0f, 1.0f, Wave::square, 1.0f, env);
    EXPECT_LT(peak(s, 0, 200), 0.3f);               // still rising at 25 ms
    EXPECT_GT(peak(s, 700, 900), 0.9f);             // full level at the end of the attack
    EXPECT_NEAR(peak(s, 2000, 5000), 0.5f, 0.05f);  // sustained
    EXPECT_LT(peak(s, 7900, 8000), 0.05f);          // released

    // Shorter than attack + decay + release: all three shrink, nothing is cut off.
    auto short_one = synth.tone(400.0f, 0.04f, Wave::square, 1.0f, env);
    EXPECT_EQ(short_one.size(), 320u);
    EXPECT_GT(peak(short_one), 0.5f);
}

TEST(ClipSynthTest, SweepGlidesBetweenItsFrequencies) {
    const ClipSynth synth(kRate);
    auto s = synth.sweep(100.0f, 800.0f, 1.0f, Wave::sine, 0.5f);
    // The glide covers equal ratios in equal times: the first tenth averages 100 Hz times about
    // 1.11, and the last about 722 Hz. A glide by equal steps in hertz would give 135 and 765,
    // both outside the tolerances.
    EXPECT_NEAR(measured_frequency(s, 0, 800), 110.0f, 20.0f);
    EXPECT_NEAR(measured_frequency(s, 7200, 8000), 722.0f, 30.0f);
    auto down = synth.sweep(800.0f, 100.0f, 1.0f);
    EXPECT_GT(measured_frequency(down, 0, 800), measured_frequency(down, 7200, 8000));
}

TEST(ClipSynthTest, NoiseIsRepeatableBySeedAndDarkenedByBrightness) {
    const ClipSynth synth(kRate);
    auto a = synth.noise(0.25f, 0.5f, {}, 1.0f, 7);
    // Exact equality is meant: the same seed must give the same samples bit for bit.
    EXPECT_EQ(a, synth.noise(0.25f, 0.5f, {}, 1.0f, 7));
    EXPECT_NE(a, synth.noise(0.25f, 0.5f, {}, 1.0f, 8));
    auto dark = synth.noise(0.25f, 0.5f, {}, 0.05f, 7);
    // Adds up the change from one sample to the next, which is large for bright noise and small
    // once the fast movement is filtered out.
    auto roughness = [](const std::vector<float>& s) {
        double sum = 0;
        for (std::size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
        return sum;
    };
    EXPECT_LT(roughness(dark), roughness(a) / 5);
    EXPECT_LE(peak(a), 0.5f);
}

TEST(ClipSynthTest, MelodyAndMixingPlaceSoundsInTime) {
    const ClipSynth synth(kRate);
    // The lengths are in seconds, so the parts take 2000, 1000 and 2000 samples. The dash is a
    // rest, which is stored as frequency 0.
    auto notes = ClipSynth::parse_notes("A4:0.25 -:0.125 A5:0.25");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1].frequency, 0.0f);
    auto tune = synth.melody(notes, Wave::sine, 0.5f);
    ASSERT_EQ(tune.size(), 5000u);
    // Stays inside the first note, clear of its attack and release.
    EXPECT_NEAR(measured_frequency(tune, 200, 1800), 440.0f, 10.0f);
    EXPECT_EQ(peak(tune, 2000, 3000), 0.0f);  // the rest
    EXPECT_NEAR(measured_frequency(tune, 3200, 4800), 880.0f, 15.0f);

    std::vector<float> mixed(800, 0.25f);
    // Starts at sample 600 and adds at half gain: 0.25 + 0.5 * 0.5 is 0.5 where the two overlap,
    // and past the old end at 800 only the added 0.25 is left.
    synth.mix(mixed, std::vector<float>(400, 0.5f), 0.075f, 0.5f);
    ASSERT_EQ(mixed.size(), 1000u);  // 600 + 400 grows the buffer
    EXPECT_FLOAT_EQ(mixed[599], 0.25f);
    EXPECT_FLOAT_EQ(mixed[600], 0.5f);
    EXPECT_FLOAT_EQ(mixed[900], 0.25f);

    ClipSynth::normalize(mixed, 0.8f);
    EXPECT_FLOAT_EQ(peak(mixed), 0.8f);
    std::vector<float> loud{2.0f, -3.0f, 0.5f};
    // Clamps sample by sample, unlike normalize, which scales the whole buffer: the 0.5 stays as
    // it was beside the clipped peaks.
    ClipSynth::limit(loud);
    EXPECT_EQ(loud, (std::vector<float>{1.0f, -1.0f, 0.5f}));

    auto clip = synth.clip("jingle", tune);
    EXPECT_EQ(clip->name(), "jingle");
    EXPECT_EQ(clip->sample_rate(), kRate);
    EXPECT_FLOAT_EQ(clip->length(), 0.625f);
}

TEST(ClipSynthTest, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        float hz;
    };
    // Covers both letter cases, a sharp and the flat of the same pitch, and a negative octave. C4
    // lies nine semitones below A4: 440 * 2^(-9/12) is 261.626.
    const Case cases[] = {{"A4", 440.0f},    {"A5", 880.0f},    {"a3", 220.0f},
                          {"C4", 261.626f},  {"C#4", 277.183f}, {"Db4", 277.183f},
                          {"Bb3", 233.082f}, {"C-1", 8.1758f},  {"G9", 12543.85f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is relative because the pitches run from 8 Hz to over 12000; a semitone is
        // about 6 %, so a neighbouring note cannot pass.
        EXPECT_NEAR(ClipSynth::note(c.name), c.hz, c.hz * 1e-4f);
    }
    for (const char* bad : {"", "H4", "A", "A#", "A4x", "A10", "4A"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ClipSynth::note(bad), std::invalid_argument);
    }
}

TEST(ClipSynthTest, BadInputIsRefusedWithTheValueNamed) {
    const ClipSynth synth(kRate);
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        // Contains none of the fragments looked for below, so a call that is wrongly accepted
        // fails its check.
        return std::string("no error");
    };
    EXPECT_NE(message([&] { synth.tone(4000.0f, 0.1f); }).find("4000"), std::string::npos);
    EXPECT_NE(message([&] { synth.tone(0.0f, 0.1f); }).find("frequency"), std::string::npos);
    EXPECT_NE(message([&] { synth.tone(440.0f, -1.0f); }).find("-1"), std::string::npos);
    EXPECT_NE(message([&] { synth.tone(440.0f, 0.1f, Wave::sine, 1.5f); }).find("amplitude"),
              std::string::npos);
    EXPECT_NE(message([&] {
                  // Only the sustain level of 2 is out of range here; the three times are a valid
                  // 0.
                  synth.tone(440.0f, 0.1f, Wave::sine, 0.5f, {0.0f, 0.0f, 2.0f, 0.0f});
              }).find("sustain"),
              std::string::npos);
    EXPECT_NE(message([&] { synth.noise(0.1f, 0.5f, {}, 0.0f); }).find("brightness"),
              std::string::npos);
    // The first note is well formed, so the message must quote the second, which lacks its length,
    // and not the whole text.
    EXPECT_NE(message([&] { ClipSynth::parse_notes("A4:0.1 B4"); }).find("'B4'"),
              std::string::npos);
    EXPECT_NE(message([&] { ClipSynth::parse_notes("A4:x"); }).find("'A4:x'"), std::string::npos);
    EXPECT_THROW(ClipSynth(100), std::invalid_argument);
}

}  // namespace
