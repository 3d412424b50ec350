#pragma once
// Reads the compressed WAV files AdpcmWavWriter writes (mono IMA ADPCM, format tag 0x11) back
// into samples in -1..1. Anything else, or a damaged or cut-short file, is refused with a
// message naming what is wrong.

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

class AdpcmWavReader {
public:
    struct Sound {
        std::vector<float> samples;
        int sample_rate = 0;
    };

    // Throws std::runtime_error saying what is wrong with the bytes.
    static Sound decode(std::string_view bytes);
    // Throws std::runtime_error naming the file and what is wrong with it.
    static Sound read(const std::filesystem::path& path);
};

}  // namespace engine
