#pragma once
// The layout of the game's compressed sound files, shared by their writer and reader: a RIFF
// WAVE file with one channel of IMA ADPCM (format tag 0x11), the samples in blocks that each
// start from a whole sample, so that ordinary players play them too.

#include <cstddef>
#include <cstdint>

namespace engine::adpcm_wav {

constexpr std::uint16_t kFormatTag = 0x11;
constexpr std::uint16_t kBitsPerSample = 4;
constexpr std::size_t kBlockHeaderBytes = 4;  // first sample (16 bits), step index, zero
// 1017 samples a block: what common tools write for 22050 Hz.
constexpr std::size_t kBlockBytes = 512;

constexpr std::size_t samples_per_block(std::size_t block_bytes) {
    return (block_bytes - kBlockHeaderBytes) * 2 + 1;
}

}  // namespace engine::adpcm_wav
