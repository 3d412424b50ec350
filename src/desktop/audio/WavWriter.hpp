#pragma once
// A mono 16-bit PCM WAV file written as the mix is rendered: the header goes first with
// empty sizes, the samples follow, and closing puts the sizes in. A file cut short by a
// crash still opens in most players, with its header saying it is empty.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace velmaro::desktop {

class WavWriter {
public:
    // False with `error` set when the file cannot be created.
    bool open(const std::filesystem::path& file, int frequency, std::string& error);
    bool is_open() const { return out_.is_open(); }
    void append(std::span<const std::int16_t> samples);
    // Writes the sizes and closes; false when the disk refused any of it.
    bool close();
    ~WavWriter();

    std::uint64_t samples_written() const { return samples_; }

private:
    std::ofstream out_;
    std::uint64_t samples_ = 0;
};

}  // namespace velmaro::desktop
