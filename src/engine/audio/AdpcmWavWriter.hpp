#pragma once
// Writes mono samples (-1..1) as a compressed WAV file: IMA ADPCM, 4 bits a sample, about a
// quarter of 16-bit PCM. The game reads them back with AdpcmWavReader.

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class AdpcmWavWriter {
public:
    // The whole file. Throws std::invalid_argument for a rate that is not positive.
    static std::string encode(const std::vector<float>& samples, int sample_rate);
    // Writes encode() to `path` through a file beside it, so that a failed write leaves any
    // earlier file whole. Throws std::runtime_error naming the file when it cannot be written.
    static void write(const std::filesystem::path& path, const std::vector<float>& samples,
                      int sample_rate);
};

}  // namespace engine
