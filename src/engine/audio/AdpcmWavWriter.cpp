/*
 * Builds a complete compressed WAV file in memory and puts it on disk in one step. encode() turns
 * the floats into 16-bit samples, pads the tail, encodes block after block while handing the step
 * index along, and then writes the headers, whose sizes depend on the finished data. write() saves
 * that string under a temporary name and renames it over the target.
 */
#include "engine/audio/AdpcmWavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <span>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/audio/AdpcmWav.hpp"
#include "engine/audio/ImaAdpcm.hpp"

namespace engine {

namespace {

using namespace adpcm_wav;

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xff);
}

std::int16_t pcm(float sample) {
    // NaN and infinities become silence. Clamping first keeps the scaled value within
    // -32767..32767, so the cast cannot overflow; 0.5 becomes 16384.
    const float clamped = std::clamp(std::isfinite(sample) ? sample : 0.0f, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

// One block: its first sample whole, the rest as nibbles, low nibble first. The step index
// carries on from the block before, so the blocks join without a new settling in.
void encode_block(std::string& out, std::span<const std::int16_t> block, int& step_index) {
    ImaAdpcm codec(block[0], step_index);
    put16(out, static_cast<std::uint16_t>(block[0]));
    out += static_cast<char>(step_index);
    out += '\0';
    // Two samples go into each byte: a full block of 1017 has 1016 after the first, so 508 bytes
    // plus the 4 of the header make 512.
    for (std::size_t i = 1; i < block.size(); i += 2) {
        // Each call moves the codec on, so the low nibble must be encoded before the high one. It
        // is given the rest of the block, not just one sample.
        std::uint8_t pair = codec.encode_ahead(block.subspan(i));
        if (i + 1 < block.size()) {
            pair |= static_cast<std::uint8_t>(codec.encode_ahead(block.subspan(i + 1)) << 4);
        }
        out += static_cast<char>(pair);
    }
    step_index = codec.step_index();
}

}  // namespace

std::string AdpcmWavWriter::encode(const std::vector<float>& samples, int sample_rate) {
    if (sample_rate <= 0) {
        throw std::invalid_argument("a sound file needs a positive sample rate, not " +
                                    std::to_string(sample_rate));
    }
    const std::size_t per_block = samples_per_block(kBlockBytes);
    std::string data;
    data.reserve(samples.size() / 2 + kBlockBytes);
    std::vector<std::int16_t> whole(samples.size());
    std::transform(samples.begin(), samples.end(), whole.begin(), pcm);
    // Common decoders read a block in whole groups of 8 nibbles: the last block is filled out
    // with its final sample, and the fact chunk says where the sound really ends.
    if (const std::size_t tail = whole.size() % per_block; tail > 0) {
        // After the first sample the count must be a multiple of 8: a tail of 3 gets 6 more,
        // making 9. As 1016 is itself such a multiple, the padding never spills into another
        // block.
        whole.resize(whole.size() + (8 - (tail - 1) % 8) % 8, whole.back());
    }
    const std::span<const std::int16_t> all(whole);
    // Starts from a step suited to the first jump between samples; with fewer than two there is no
    // jump to measure.
    int step_index = whole.size() < 2 ? 0 : ImaAdpcm::step_index_for(whole[1] - whole[0]);
    for (std::size_t from = 0; from < whole.size(); from += per_block) {
        encode_block(data, all.subspan(from, std::min(per_block, whole.size() - from)), step_index);
    }

    const auto rate = static_cast<std::uint32_t>(sample_rate);
    std::string out;
    out.reserve(data.size() + 64);
    out += "RIFF";
    // Counts everything after this field: 52 bytes of tags, headers and fixed bodies, plus the
    // data.
    put32(out, static_cast<std::uint32_t>(4 + 8 + 20 + 8 + 4 + 8 + data.size() + data.size() % 2));
    out += "WAVE";
    out += "fmt ";
    put32(out, 20);
    put16(out, kFormatTag);
    put16(out, 1);  // mono
    put32(out, rate);
    // Average bytes per second, rounded to nearest: 11101 for 22050 Hz. The product is taken in 64
    // bits because a high rate times 512 can exceed 32.
    put32(out, static_cast<std::uint32_t>(
                   (static_cast<std::uint64_t>(rate) * kBlockBytes + per_block / 2) / per_block));
    put16(out, static_cast<std::uint16_t>(kBlockBytes));
    put16(out, kBitsPerSample);
    put16(out, 2);  // the extra bytes: the samples a block holds
    put16(out, static_cast<std::uint16_t>(per_block));
    out += "fact";
    put32(out, 4);
    // The length before padding, which the reader uses to trim the filler.
    put32(out, static_cast<std::uint32_t>(samples.size()));
    out += "data";
    put32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    if (data.size() % 2 != 0) out += '\0';
    return out;
}

void AdpcmWavWriter::write(const std::filesystem::path& path, const std::vector<float>& samples,
                           int sample_rate) {
    // Encoded before any file is opened, so a bad rate throws without touching the disk.
    const std::string bytes = encode(samples, sample_rate);
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a failure in the last bytes shows in the check below.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw std::runtime_error("cannot write the sound file " + path.string());
        }
    }
    std::error_code error;
    // Replaces an existing file at the path; the temporary one lies in the same directory.
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw std::runtime_error("cannot write the sound file " + path.string() + ": " +
                                 error.message());
    }
}

}  // namespace engine
