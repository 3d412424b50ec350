#pragma once
// Music as note data: General MIDI voices (a program on a channel, channel 9 the drum kit)
// and timed notes. The game composes its scores; MusicSynth renders them with instrument
// samples, ClipSynth with its own waves when there are none.

#include <string>
#include <vector>

namespace engine {

struct MusicVoice {
    int channel = 0;      // 0..15; kDrumChannel plays the General MIDI drum kit
    int program = 0;      // General MIDI program 0..127 (ignored on the drum channel)
    float volume = 0.8f;  // 0..1
    float pan = 0.0f;     // -1 left .. 1 right (the clips are mono; kept for a stereo mix)
    float reverb = 0.3f;  // 0..1 send
};

struct MusicNote {
    double start = 0.0;   // seconds from the start of the score
    double length = 0.0;  // seconds held
    int key = 60;         // MIDI note number; on the drum channel, the drum
    float velocity = 0.8f;
    int channel = 0;
};

struct MusicScore {
    static constexpr int kDrumChannel = 9;

    std::string name;
    double length = 0.0;  // seconds before it starts again; notes may ring past it
    std::vector<MusicVoice> voices;
    std::vector<MusicNote> notes;

    const MusicVoice* voice(int channel) const {
        for (const MusicVoice& v : voices)
            if (v.channel == channel) return &v;
        return nullptr;
    }
};

}  // namespace engine
