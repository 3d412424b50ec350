// The compressed sound reader against any bytes: it reads a sound or refuses it with a
// message, never crashes, and what it reads is in range and writes back to as many samples.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "engine/audio/AdpcmWavReader.hpp"
#include "engine/audio/AdpcmWavWriter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::AdpcmWavReader::Sound sound;
    try {
        sound = engine::AdpcmWavReader::decode(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error& refused) {
        if (std::string_view(refused.what()).empty()) std::abort();
        return 0;
    }
    if (sound.sample_rate <= 0) std::abort();
    for (float s : sound.samples) {
        if (!std::isfinite(s) || s < -1.0f || s > 1.0f) std::abort();
    }
    const auto again = engine::AdpcmWavReader::decode(
        engine::AdpcmWavWriter::encode(sound.samples, sound.sample_rate));
    if (again.samples.size() != sound.samples.size() || again.sample_rate != sound.sample_rate) {
        std::abort();
    }
    return 0;
}
