/*
 * Writes the WAV through one stream, whose failure state sticks, so an error during append
 * surfaces only in what close returns. The sample count grows with each append, and close derives
 * both size fields from it.
 */
#include "desktop/audio/WavWriter.hpp"

#include <array>
#include <algorithm>
#include <limits>

namespace velmaro::desktop {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

void put16(std::ofstream& out, std::uint16_t v) {
    // Low byte first whatever the machine's order: 0x1234 goes out as 34 12.
    const std::array<char, 2> b{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b.data(), b.size());
}

void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool WavWriter::open(const std::filesystem::path& file, int frequency, std::string& error) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "the file cannot be created";
        return false;
    }
    samples_ = 0;
    const auto rate = static_cast<std::uint32_t>(frequency);
    out_.write("RIFF", 4);
    put32(out_, kHeaderBytes - 8);
    out_.write("WAVEfmt ", 8);
    put32(out_, 16);         // the format chunk's size
    put16(out_, 1);          // PCM
    put16(out_, 1);          // mono
    put32(out_, rate);
    put32(out_, rate * 2);   // bytes a second
    put16(out_, 2);          // bytes a sample frame
    put16(out_, 16);         // bits a sample
    out_.write("data", 4);
    put32(out_, 0);
    return static_cast<bool>(out_);
}

void WavWriter::append(std::span<const std::int16_t> samples) {
    if (!out_.is_open()) return;
    // The cast keeps the bit pattern: -2 becomes 0xFFFE.
    for (const std::int16_t s : samples) put16(out_, static_cast<std::uint16_t>(s));
    samples_ += samples.size();
}

bool WavWriter::close() {
    if (!out_.is_open()) return true;
    // RIFF counts in 32 bits: a recording past 13 hours keeps the largest size it can say.
    const std::uint64_t data = samples_ * 2;
    // The cap leaves room for the 36 added below, so the RIFF size cannot wrap.
    const auto data32 = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(data, std::numeric_limits<std::uint32_t>::max() - kHeaderBytes));
    // Offsets 4 and 40 must match the layout open writes.
    out_.seekp(4);
    put32(out_, data32 + kHeaderBytes - 8);
    out_.seekp(40);
    put32(out_, data32);
    const bool ok = static_cast<bool>(out_);
    // Closing flushes buffered bytes and can itself fail, hence the second check.
    out_.close();
    return ok && !out_.fail();
}

// Does nothing after an explicit close; otherwise the result is lost.
WavWriter::~WavWriter() { close(); }

}  // namespace velmaro::desktop
