#pragma once
// The game's music, composed here as plans (tempo, key, instruments and a form of sections,
// each with its chords and its energy) and written out note by note: pads on the chords, a
// bass line, an arpeggio, drums with fills into each new section, and a lead melody built
// from two-bar motifs. A section that comes back keeps its rhythm and gets new notes, so a
// theme runs for over two minutes before it starts again.

#include <string>
#include <vector>

#include "engine/audio/MusicScore.hpp"

namespace velmaro {

struct ThemeSection {
    std::string name;  // sections of one name share their motifs' rhythm
    int bars = 8;
    std::vector<int> chords;  // scale degrees from 0, one a bar, repeated over the section
    int energy = 2;           // 0 pads only .. 3 everything, drums at their busiest
    bool lead = true;         // the melody plays
};

struct ThemePlan {
    std::string name;
    float tempo = 110.0f;  // beats a minute, four to a bar
    int tonic = 60;        // MIDI note of the key's root, in the middle octave
    bool minor = false;
    int lead = 81, pad = 48, bass = 38, keys = 4;  // General MIDI programs
    std::vector<ThemeSection> form;
    unsigned seed = 1;
};

class MusicComposer {
public:
    static ThemePlan menu_theme();
    static ThemePlan selection_theme();
    static ThemePlan play_theme();

    static engine::MusicScore compose(const ThemePlan& plan);
    // Seconds a plan lasts before it starts again.
    static double length(const ThemePlan& plan);
};

}  // namespace velmaro
