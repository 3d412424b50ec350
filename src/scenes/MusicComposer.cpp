/*
 * Turns a theme plan into a list of timed notes. compose() gives the plan to a Writer, which goes
 * through the form section by section: it writes the backing bar by bar while a running bar start
 * moves on, then goes back over the section to lay the melody on top. The generator is reseeded
 * for each section, so a plan gives the same score each time. Within a section the order of the
 * random draws is part of the result: one draw more or less changes what follows it.
 */
#include "scenes/MusicComposer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace velmaro {

namespace {

using engine::MusicNote;
using engine::MusicScore;

constexpr int kLead = 0, kPad = 1, kBass = 2, kKeys = 3, kDrums = MusicScore::kDrumChannel;
constexpr int kBeatsPerBar = 4;
constexpr int kSteps = 16;  // sixteenths a bar

// General MIDI drum kit.
constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kLowTom = 45,
              kMidTom = 47, kHighTom = 50;

// Semitones above the tonic for the seven scale steps; step 2, the third, is 4 in major and 3 in
// minor.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

// Two-bar rhythms of the melody, in beats; each adds up to 8.
const std::vector<std::vector<double>> kMotifRhythms = {
    {1, 1, 1, 1, 2, 2},     {1.5, 0.5, 1, 1, 1.5, 0.5, 2}, {0.5, 0.5, 1, 0.5, 0.5, 1, 2, 2},
    {2, 1, 1, 3, 1},        {1, 0.5, 0.5, 1, 1, 4},        {0.5, 1, 0.5, 1, 1, 0.5, 0.5, 3},
    {1.5, 1.5, 1, 1, 1, 2},
};

// Bass figures on eighths: scale steps above the chord's root (4 its fifth, 7 its octave), or
// kRest, so the line stays in the key whatever the chord.
constexpr int kRest = -100;
// The outer index is the section's energy, 0 to 3. One figure of the row is picked for a whole
// section.
const std::vector<std::array<int, 8>> kBassFigures[4] = {
    {{0, kRest, kRest, kRest, kRest, kRest, kRest, kRest}},
    {{0, kRest, kRest, kRest, 4, kRest, kRest, kRest},
     {0, kRest, kRest, 0, kRest, kRest, 4, kRest}},
    {{0, 0, 7, 0, 4, 0, 7, 4}, {0, kRest, 0, 7, kRest, 0, 4, 6}, {0, 0, kRest, 0, 4, 4, 7, kRest}},
    {{0, 7, 0, 7, 4, 0, 6, 7}, {0, 0, 0, 7, 0, 4, 7, 4}, {0, kRest, 0, 0, 7, 0, 4, 3}},
};

// The same on every platform, unlike std::hash: a theme sounds the same everywhere (FNV-1a).
unsigned name_seed(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// Good for one score: write() does not set bar_start_ back to zero, and score_ points at its local
// variable, so the methods that add notes work only while it runs. The plan is held by reference
// and must outlive the Writer.
class Writer {
public:
    explicit Writer(const ThemePlan& plan)
        : plan_(plan), scale_(plan.minor ? kMinor : kMajor), beat_(60.0 / plan.tempo) {}

    MusicScore write() {
        MusicScore score;
        score.name = plan_.name;
        score.voices = {{kLead, plan_.lead, 0.8f, 0.1f, 0.35f},
                        {kPad, plan_.pad, 0.55f, -0.2f, 0.6f},
                        {kBass, plan_.bass, 0.85f, 0.0f, 0.15f},
                        {kKeys, plan_.keys, 0.5f, 0.3f, 0.4f},
                        {kDrums, 0, 0.8f, 0.0f, 0.25f}};
        score_ = &score;
        // Counts how often a section name has come so far, from 0, so that a returning verse can
        // be seeded differently from the first.
        std::map<std::string, int> seen;
        for (std::size_t s = 0; s < plan_.form.size(); ++s) {
            const ThemeSection& section = plan_.form[s];
            const int occurrence = seen[section.name]++;
            const bool last = s + 1 == plan_.form.size();
            // The theme loops, so the last section leads into the first one, and its closing drum
            // fill depends on the first one's energy.
            const int next_energy = plan_.form[last ? 0 : s + 1].energy;
            write_section(section, occurrence, next_energy);
        }
        score.length = bar_start_;
        return score;
    }

private:
    double bar_seconds() const { return beat_ * kBeatsPerBar; }
    // A little looseness, as a band plays: a few milliseconds either way, a touch of dynamics.
    double loose(double at) { return at + between(-0.008, 0.008); }
    float touch(float velocity) {
        // The lower limit keeps a quiet note from fading to silence or going negative.
        return std::clamp(velocity + static_cast<float>(between(-0.07, 0.07)), 0.05f, 1.0f);
    }
    // Straight from the generator's words: the standard distributions differ between
    // libraries, and the themes should not.
    double between(double least, double most) {
        // The divisor is the largest word std::mt19937 gives, so both ends of the range can be
        // reached.
        return least + (most - least) * (static_cast<double>(rng_()) / 4294967295.0);
    }
    bool chance(double p) { return between(0.0, 1.0) < p; }
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    void note(int channel, double at, double beats, int key, float velocity) {
        // Each note takes two draws, time and then velocity; the braces guarantee that order on
        // every compiler. The limit at zero is for notes on the first beat, which the loosening
        // could move before the start.
        score_->notes.push_back(
            {std::max(0.0, loose(at)), beats * beat_, key, touch(velocity), channel});
    }

    // The key of scale step `step` (0 the tonic, 7 an octave up) above `base`.
    int key_of(int step, int base) const {
        // Rounding down rather than toward zero keeps steps below the base right. In major, step
        // -1 is in octave -1 at index 6, so base + 11 - 12, a semitone under the base; step 9 is
        // base + 4 + 12.
        const int octave = static_cast<int>(std::floor(step / 7.0));
        return base + scale_[static_cast<std::size_t>(step - octave * 7)] + 12 * octave;
    }
    // The triad on a scale degree, as scale steps.
    static std::array<int, 3> triad(int degree) { return {degree, degree + 2, degree + 4}; }

    void write_section(const ThemeSection& section, int occurrence, int next_energy) {
        // Name and occurrence both go into the seed, so two choruses differ, while an edit inside
        // one section leaves the notes of the others alone. The unsigned arithmetic may wrap.
        rng_.seed(plan_.seed * 7919u + name_seed(section.name) +
                  static_cast<unsigned>(occurrence) * 104729u);
        const auto& figures = kBassFigures[std::clamp(section.energy, 0, 3)];
        const std::array<int, 8>& figure =
            figures[static_cast<std::size_t>(pick(static_cast<int>(figures.size())))];
        const bool arp_down = chance(0.5);
        for (int bar = 0; bar < section.bars; ++bar) {
            // Chords repeat over the section: with four of them, bar 5 takes the chord at index 1.
            // The list must not be empty, as its size is the divisor.
            const int degree =
                section.chords[static_cast<std::size_t>(bar) % section.chords.size()];
            const bool first = bar == 0;
            const bool fill = bar == section.bars - 1 && next_energy >= 1;
            pad(degree, section.energy);
            bass(degree, figure, section.energy);
            // At energy 1 the arpeggio plays only where there is no lead, so it does not crowd a
            // melody in a calm section.
            if (section.energy >= 2 || (section.energy == 1 && !section.lead))
                arpeggio(degree, arp_down, section.energy);
            drums(section.energy, first, fill);
            bar_start_ += bar_seconds();
        }
        // Comes after the bars, because melody() finds the section's start by counting back from
        // bar_start_.
        if (section.lead) melody(section, occurrence);
    }

    void pad(int degree, int energy) {
        const float velocity = energy == 0 ? 0.5f : 0.42f;
        // Each tone is moved by octaves into the range from 7 below the tonic to 5 above, so that
        // chords change by small moves. With the tonic at 60, chord 0 starts as 48, 52, 55 and
        // sounds as 60, 64, 55; chord 4 stays at 55, 59, 62.
        for (int step : triad(degree)) {
            int key = key_of(step, plan_.tonic - 12);
            while (key < plan_.tonic - 7) key += 12;
            while (key > plan_.tonic + 5) key -= 12;
            note(kPad, bar_start_, kBeatsPerBar, key, velocity);
        }
    }

    void bass(int degree, const std::array<int, 8>& figure, int energy) {
        for (int i = 0; i < 8; ++i) {
            if (figure[static_cast<std::size_t>(i)] == kRest) continue;
            // A note lasts through the rests after it, up to the end of the bar, less a tenth for
            // a gap. The figure 0, rest, rest, 0, rest, rest, 4, rest gives notes of 3, 3 and 2
            // eighths, or 1.35, 1.35 and 0.9 beats.
            int held = 1;
            while (i + held < 8 && figure[static_cast<std::size_t>(i + held)] == kRest) ++held;
            const float velocity = i % 2 == 0 ? 0.8f : 0.65f;
            note(kBass, bar_start_ + i * beat_ / 2, held * 0.5 * 0.9,
                 key_of(degree + figure[static_cast<std::size_t>(i)], plan_.tonic - 24),
                 energy == 0 ? 0.6f : velocity);
        }
    }

    void arpeggio(int degree, bool down, int energy) {
        const std::array<int, 3> t = triad(degree);
        // The triad with its root an octave up makes four notes, so the pattern fits a beat of
        // sixteenths; going down reads the same array backwards.
        const std::array<int, 4> up = {t[0], t[1], t[2], t[0] + 7};
        const int per_bar = energy >= 3 ? 16 : 8;
        const double step_beats = 4.0 / per_bar;
        for (int i = 0; i < per_bar; ++i) {
            const int k = i % 4;
            const int s = up[static_cast<std::size_t>(down ? 3 - k : k)];
            note(kKeys, bar_start_ + i * step_beats * beat_, step_beats * 0.8,
                 key_of(s, plan_.tonic), i % 4 == 0 ? 0.5f : 0.36f);
        }
    }

    void drums(int energy, bool first, bool fill) {
        // Leaves before the fill as well, so a section of energy 0 has no drums even when a louder
        // one follows.
        if (energy == 0) return;
        const auto hit = [&](int step, int drum, float velocity) {
            note(kDrums, bar_start_ + step * beat_ / 4, 0.25, drum, velocity);
        };
        if (first && energy >= 2) hit(0, kCrash, 0.7f);
        // A fill takes the last beat, steps 12 to 15, so the ordinary pattern stops before it.
        const int last_step = fill ? 12 : kSteps;
        for (int step = 0; step < last_step; ++step) {
            const bool quarter = step % 4 == 0;
            const bool eighth = step % 2 == 0;
            // Hats: quarters, then eighths, then sixteenths with accents.
            if ((energy == 1 && quarter) || (energy == 2 && eighth) || energy >= 3)
                hit(step, step == 14 && energy >= 3 ? kOpenHat : kClosedHat,
                    quarter ? 0.55f : 0.35f);
            // The chance comes last in its condition, so a number is drawn only on steps 6 and 14
            // at energy 2 or more. Moving it forward would shift the later draws.
            const bool kick = step == 0 || step == 8 ||
                              (energy >= 3 && (step == 3 || step == 10)) ||
                              (energy >= 2 && (step == 6 || step == 14) && chance(0.25));
            if (kick) hit(step, kKick, 0.85f);
            if (energy >= 2 && (step == 4 || step == 12)) hit(step, kSnare, 0.8f);
            if (energy >= 2 && (step == 7 || step == 15) && chance(0.2)) hit(step, kSnare, 0.3f);
        }
        if (!fill) return;
        // One drum a step, from the high tom down to the snare, though each step has an even
        // chance of being a snare hit instead. The velocity rises from 0.6 to 0.84 into the next
        // section.
        const std::array<int, 4> toms = {kHighTom, kMidTom, kLowTom, kSnare};
        for (int step = 12; step < kSteps; ++step) {
            const bool snare_roll = chance(0.5);
            hit(step, snare_roll ? kSnare : toms[static_cast<std::size_t>(step - 12)],
                0.6f + 0.08f * (step - 12));
        }
        hit(12, kKick, 0.8f);
    }

    // Two-bar motifs: the rhythm is the section's own, the notes walk the scale and land on
    // the chord's tones on the strong beats; every fourth motif closes the phrase on a long note.
    void melody(const ThemeSection& section, int occurrence) {
        // A generator of its own, seeded without the occurrence: the rhythms stay the same each
        // time the section returns, while rng_ gives new notes.
        std::mt19937 rhythm_rng(plan_.seed + name_seed(section.name));
        const auto& rhythm_a = kMotifRhythms[rhythm_rng() % kMotifRhythms.size()];
        const auto& rhythm_b = kMotifRhythms[rhythm_rng() % kMotifRhythms.size()];
        const double start = bar_start_ - section.bars * bar_seconds();
        // Starts at 7, 9 or 11, which is the tonic, third or fifth of the key's middle octave, so
        // that repeats begin at different heights.
        int step = 7 + 2 * (occurrence % 3);  // scale steps above the tonic an octave down
        for (int motif = 0; motif * 2 < section.bars; ++motif) {
            const auto& rhythm = motif % 2 == 0 ? rhythm_a : rhythm_b;
            double beat = 0.0;
            for (std::size_t i = 0; i < rhythm.size(); ++i) {
                const int bar = motif * 2 + static_cast<int>(beat) / kBeatsPerBar;
                // In a section with an odd number of bars the last motif is cut after its first
                // bar.
                if (bar >= section.bars) break;
                const int degree =
                    section.chords[static_cast<std::size_t>(bar) % section.chords.size()];
                // The exact comparison is sound because the rhythms are made of multiples of a
                // half, which a double adds without error.
                const bool strong = std::fmod(beat, 2.0) == 0.0;
                // Only motifs 3, 7 and so on close, so a section needs more than six bars to have
                // a closing note on the chord's root.
                const bool closing = i + 1 == rhythm.size() && motif % 4 == 3;
                if (strong || closing) {
                    step = nearest_chord_step(step, degree, closing);
                } else {
                    static constexpr int kMoves[] = {-2, -1, -1, 1, 1, 2, 3, -3};
                    // The single steps are listed twice, so the line moves by one step half of the
                    // time.
                    step += kMoves[pick(8)];
                }
                // Holds the tune between the fifth below the tonic and the third an octave above
                // it.
                step = std::clamp(step, 4, 16);
                const bool rest = !strong && !closing && chance(0.1);
                if (!rest) {
                    note(kLead, start + (motif * 2 * kBeatsPerBar + beat) * beat_, rhythm[i] * 0.92,
                         key_of(step, plan_.tonic - 12), strong ? 0.78f : 0.64f);
                }
                beat += rhythm[i];
            }
        }
    }

    int nearest_chord_step(int step, int degree, bool root_only) const {
        int best = step;
        int best_distance = 100;
        for (int octave = -1; octave <= 2; ++octave) {
            for (int tone : triad(degree)) {
                if (root_only && tone != degree) continue;
                const int candidate = tone + 7 * octave;
                // Candidates come in rising order and only a smaller distance replaces the best,
                // so the lower of two equal ones wins: from step 8 on chord 0, both 7 and 9 are
                // one away and 7 is taken.
                const int distance = std::abs(candidate - step);
                if (distance < best_distance) {
                    best = candidate;
                    best_distance = distance;
                }
            }
        }
        return best;
    }

    const ThemePlan& plan_;
    const std::array<int, 7>& scale_;
    double beat_;
    double bar_start_ = 0.0;
    MusicScore* score_ = nullptr;
    std::mt19937 rng_;
};

}  // namespace

// Bright and easy, for looking round the menus: I V vi IV and its neighbours.
ThemePlan MusicComposer::menu_theme() {
    ThemePlan p;
    p.name = "menu";
    p.tempo = 96.0f;
    p.tonic = 60;
    p.lead = 4;   // electric piano
    p.pad = 89;   // warm pad
    p.bass = 33;  // finger bass
    p.keys = 46;  // harp
    p.seed = 11;
    // 52 bars of four beats at 96 a minute last 130 seconds.
    p.form = {{"intro", 4, {0, 4}, 0, false},       {"verse", 8, {0, 4, 5, 3}, 1, true},
              {"chorus", 8, {3, 4, 2, 5}, 2, true}, {"verse", 8, {0, 4, 5, 3}, 2, true},
              {"bridge", 8, {5, 3, 0, 4}, 1, true}, {"chorus", 8, {3, 4, 2, 5}, 2, true},
              {"outro", 4, {3, 4}, 1, false},       {"chorus", 4, {3, 4, 0, 0}, 2, true}};
    return p;
}

// Eager, for choosing a level and a robot: brass over a steady beat.
ThemePlan MusicComposer::selection_theme() {
    ThemePlan p;
    p.name = "selection";
    p.tempo = 108.0f;
    p.tonic = 55;
    p.lead = 62;  // synth brass
    p.pad = 50;   // synth strings
    p.bass = 39;  // synth bass 2
    p.keys = 8;   // celesta
    p.seed = 23;
    // 60 bars at 108 beats a minute last a little over 133 seconds. The intro has energy 1, so the
    // last section ends with a fill when the theme starts over.
    p.form = {{"intro", 4, {0, 3}, 1, false},         {"theme", 8, {0, 5, 3, 4}, 2, true},
              {"answer", 8, {5, 3, 0, 4}, 2, true},   {"lift", 8, {3, 4, 2, 5}, 3, true},
              {"theme", 8, {0, 5, 3, 4}, 2, true},    {"answer", 8, {5, 3, 0, 4}, 3, true},
              {"breather", 8, {3, 0, 3, 4}, 1, true}, {"lift", 8, {3, 4, 2, 5}, 3, true}};
    return p;
}

// Driving, for the streets: a minor key, saw lead, synth bass, drums at full tilt.
ThemePlan MusicComposer::play_theme() {
    ThemePlan p;
    p.name = "play";
    p.tempo = 120.0f;
    p.tonic = 62;
    p.minor = true;
    p.lead = 81;  // saw lead
    p.pad = 48;   // strings
    p.bass = 38;  // synth bass 1
    p.keys = 5;   // electric piano 2
    p.seed = 37;
    // 72 bars at 120 beats a minute last 144 seconds. The last chorus ends on chords 3 and 4
    // instead of resting on 0, which leads back to the intro's first chord.
    p.form = {{"intro", 4, {0, 5}, 1, false},       {"verse", 8, {0, 5, 2, 6}, 2, true},
              {"chorus", 8, {5, 6, 0, 0}, 3, true}, {"break", 4, {3, 4}, 1, false},
              {"verse", 8, {0, 5, 2, 6}, 2, true},  {"climb", 8, {3, 4, 0, 5}, 3, true},
              {"chorus", 8, {5, 6, 0, 0}, 3, true}, {"bridge", 8, {5, 2, 6, 3}, 1, true},
              {"verse", 8, {0, 5, 2, 6}, 2, true},  {"chorus", 8, {5, 6, 3, 4}, 3, true}};
    return p;
}

engine::MusicScore MusicComposer::compose(const ThemePlan& plan) { return Writer(plan).write(); }

double MusicComposer::length(const ThemePlan& plan) {
    int bars = 0;
    for (const ThemeSection& s : plan.form) bars += s.bars;
    // The same sum as the bar starts that write() adds up, so it agrees with the score's length,
    // apart from rounding, without composing anything.
    return bars * kBeatsPerBar * 60.0 / plan.tempo;
}

}  // namespace velmaro
