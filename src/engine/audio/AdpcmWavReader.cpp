/*
 * Turns the bytes of a WAV file into float samples, checking each declared size before using it.
 * read() loads the file and hands it to decode(), which first collects the chunks, then decodes
 * the data block by block into one vector. Every block carries its own start sample and step
 * index, so no codec state passes between blocks. All refusals are thrown as std::runtime_error
 * through refuse(); read() adds the path to those from decode().
 */
#include "engine/audio/AdpcmWavReader.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/audio/AdpcmWav.hpp"
#include "engine/audio/ImaAdpcm.hpp"

namespace engine {

namespace {

using namespace adpcm_wav;

// Also keeps the rate within int, to which decode() casts it.
constexpr std::uint32_t kMaxSampleRate = 384000;
// Far beyond any sound of the game: a file claiming more is damaged, not long.
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error(why); }

// Low byte first: 0x22 0x56 gives 0x5622, or 22050. The casts to unsigned char keep bytes from
// 0x80 up from spreading their sign into the high bits. Callers check that both bytes exist.
std::uint16_t get16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t get32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(get16(b, at)) | static_cast<std::uint32_t>(get16(b, at + 2))
                                                          << 16;
}

struct Format {
    std::uint32_t sample_rate = 0;
    std::size_t block_bytes = 0;
    std::size_t per_block = 0;
};

struct Chunks {
    std::optional<Format> format;
    std::optional<std::uint32_t> sample_count;  // the fact chunk's, when there is one
    // A view into the caller's bytes, not a copy, so it is valid only as long as they are.
    std::optional<std::string_view> data;
};

// Fields are read at fixed offsets: tag 0, channels 2, rate 4, block size 12, bits 14, then the
// optional extra size at 16 and samples per block at 18. The average byte rate at 8 is not
// checked.
Format format_of(std::string_view fmt) {
    if (fmt.size() < 16) refuse("the format chunk is cut short");
    const std::uint16_t tag = get16(fmt, 0);
    if (tag != kFormatTag) {
        refuse("the sound is not IMA ADPCM (format tag " + std::to_string(tag) + ", not " +
               std::to_string(kFormatTag) + ")");
    }
    const std::uint16_t channels = get16(fmt, 2);
    if (channels != 1) refuse("the sound has " + std::to_string(channels) + " channels, not 1");
    Format f;
    f.sample_rate = get32(fmt, 4);
    if (f.sample_rate == 0 || f.sample_rate > kMaxSampleRate) {
        refuse("the sample rate " + std::to_string(f.sample_rate) + " is out of range");
    }
    f.block_bytes = get16(fmt, 12);
    // Must come before samples_per_block(), whose unsigned subtraction would wrap below 4, and
    // before decode() divides by the block size.
    if (f.block_bytes <= kBlockHeaderBytes) {
        refuse("the block size " + std::to_string(f.block_bytes) + " is too small");
    }
    if (get16(fmt, 14) != kBitsPerSample) {
        refuse("the sound has " + std::to_string(get16(fmt, 14)) + " bits a sample, not 4");
    }
    f.per_block = samples_per_block(f.block_bytes);
    // The declared count is compared only when the extra field is there; otherwise the computed
    // one stands, 1017 for 512-byte blocks.
    if (fmt.size() >= 20 && get16(fmt, 16) >= 2 && get16(fmt, 18) != f.per_block) {
        refuse("the blocks of " + std::to_string(f.block_bytes) + " bytes are said to hold " +
               std::to_string(get16(fmt, 18)) + " samples, not " + std::to_string(f.per_block));
    }
    return f;
}

// Walks the chunks in whatever order they come. Unknown ones are skipped, a repeated one replaces
// the earlier, and the total size in the RIFF header is not consulted.
Chunks chunks_of(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        refuse("it is not a WAV file");
    }
    Chunks c;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = get32(bytes, at + 4);
        at += 8;
        // Compared with what is left rather than by adding size to at, so a huge declared size
        // cannot overflow the sum.
        if (size > bytes.size() - at) {
            refuse("the " + std::string(id) + " chunk is cut short (" + std::to_string(size) +
                   " bytes declared, " + std::to_string(bytes.size() - at) + " there)");
        }
        const std::string_view body = bytes.substr(at, size);
        if (id == "fmt ") {
            c.format = format_of(body);
        } else if (id == "fact" && size >= 4) {
            c.sample_count = get32(body, 0);
        } else if (id == "data") {
            c.data = body;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one filler byte. If that
        // byte is absent at the end of the file, at passes the end and the loop stops.
        at += size + size % 2;
    }
    if (!c.format) refuse("the format chunk is missing");
    if (!c.data) refuse("the data chunk is missing");
    return c;
}

void decode_block(std::string_view block, std::size_t number, std::size_t per_block,
                  std::vector<float>& out) {
    if (block.size() < kBlockHeaderBytes) {
        refuse("block " + std::to_string(number) + " is cut short (" +
               std::to_string(block.size()) + " bytes)");
    }
    const int step_index = static_cast<unsigned char>(block[2]);
    if (step_index > ImaAdpcm::kMaxStepIndex) {
        refuse("block " + std::to_string(number) + " has the step index " +
               std::to_string(step_index) + ", beyond " + std::to_string(ImaAdpcm::kMaxStepIndex));
    }
    ImaAdpcm codec(static_cast<std::int16_t>(get16(block, 0)), step_index);
    // One sample from the header plus two per byte after it: a block of 12 bytes gives 1 + 8 * 2 =
    // 17.
    const std::size_t end = out.size() + std::min(per_block, 1 + (block.size() - 4) * 2);
    // The header's sample is output as it is, before any nibble. Dividing by 32768 maps -32768 to
    // exactly -1, and 32767 to just under 1.
    out.push_back(codec.predictor() / 32768.0f);
    for (std::size_t i = kBlockHeaderBytes; i < block.size() && out.size() < end; ++i) {
        const auto pair = static_cast<unsigned char>(block[i]);
        out.push_back(codec.decode(pair & 0x0f) / 32768.0f);
        if (out.size() < end) out.push_back(codec.decode(pair >> 4) / 32768.0f);
    }
}

}  // namespace

AdpcmWavReader::Sound AdpcmWavReader::decode(std::string_view bytes) {
    const Chunks c = chunks_of(bytes);
    const Format& f = *c.format;
    const std::string_view data = *c.data;
    // Rounded up so that a short last block counts: 1000 bytes in blocks of 512 make 2.
    const std::size_t blocks = (data.size() + f.block_bytes - 1) / f.block_bytes;
    const std::size_t held = data.size() / f.block_bytes * f.per_block +
                             (data.size() % f.block_bytes == 0
                                  ? 0
                                  : std::min(f.per_block, 1 + (data.size() % f.block_bytes) * 2));
    if (c.sample_count && *c.sample_count > held) {
        refuse("the sound is cut short: " + std::to_string(*c.sample_count) +
               " samples declared, " + std::to_string(held) + " there");
    }
    Sound sound;
    sound.sample_rate = static_cast<int>(f.sample_rate);
    sound.samples.reserve(held);
    for (std::size_t n = 0; n < blocks; ++n) {
        // substr stops at the end of the data, so the last block may be shorter than the others.
        decode_block(data.substr(n * f.block_bytes, f.block_bytes), n, f.per_block, sound.samples);
    }
    // Cuts off the filler samples AdpcmWavWriter adds to round out its last block.
    if (c.sample_count) sound.samples.resize(*c.sample_count);
    return sound;
}

AdpcmWavReader::Sound AdpcmWavReader::read(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) refuse("cannot read the sound file " + path.string() + ": " + error.message());
    // Checked before the buffer is allocated, since the whole file is held in memory.
    if (size > kMaxFileBytes) refuse("the sound file " + path.string() + " is too large");
    std::ifstream file(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that would not open as well as one that gave fewer bytes than its size
    // promised.
    if (!file) refuse("cannot read the sound file " + path.string());
    try {
        return decode(bytes);
    } catch (const std::runtime_error& e) {
        refuse("the sound file " + path.string() + " is damaged: " + e.what());
    }
}

}  // namespace engine
