// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/audio/WavWriter.hpp"

namespace {

using velmaro::desktop::WavWriter;

// Binary mode keeps the bytes as they are on disk, with no newline translation to upset the sizes
// and offsets checked below.
std::vector<unsigned char> bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first, with no bounds check: at + 3 must lie inside b. The top byte is
// widened to unsigned before its shift, since as a promoted int a value of 0x80 or more would run
// into the sign bit.
std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

class WavWriterTest : public ::testing::Test {
protected:
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("velmaro-wav-" + std::to_string(::testing::UnitTest::GetInstance()
                                                                      ->random_seed()));
    // Each test gets the directory fresh, because TearDown removes it with everything in it.
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
};

TEST_F(WavWriterTest, AppendedSamplesFollowAHeaderThatClosingCompletes) {
    const auto file = dir_ / "mix.wav";
    std::string error;
    WavWriter wav;
    ASSERT_TRUE(wav.open(file, 44100, error)) << error;
    wav.append(std::vector<std::int16_t>{1, -1, 32767});
    wav.append(std::vector<std::int16_t>{-32768, 256});
    ASSERT_TRUE(wav.close());

    const std::vector<unsigned char> b = bytes_of(file);
    // Five samples of two bytes follow the 44-byte header. This asserts rather than expects,
    // because the fixed offsets read below rely on that length.
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 54 - 8 = 46.
    EXPECT_EQ(le32(b, 4), 36u + 10u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 20) & 0xffff, 1u);  // PCM
    EXPECT_EQ(le32(b, 20) >> 16, 1u);     // mono
    EXPECT_EQ(le32(b, 24), 44100u);
    // Bytes per second: 44100 samples x 2 bytes x 1 channel.
    EXPECT_EQ(le32(b, 28), 88200u);
    // Two 16-bit fields read at once: 2 bytes per sample frame in the low half, 16 bits per sample
    // in the high half.
    EXPECT_EQ(le32(b, 32), 2u | (16u << 16));
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 10u);
    const std::vector<unsigned char> samples(b.begin() + 44, b.end());
    // Low byte first, in the order of both appends: -1 is ff ff, 32767 is ff 7f, -32768 is 00 80
    // and 256 is 00 01.
    EXPECT_EQ(samples, (std::vector<unsigned char>{1, 0, 0xff, 0xff, 0xff, 0x7f, 0, 0x80, 0, 1}));
}

TEST_F(WavWriterTest, AFileThatCannotBeCreatedIsAnErrorAndWritesNothing) {
    std::string error;
    WavWriter wav;
    EXPECT_FALSE(wav.open(dir_ / "no-such-dir" / "mix.wav", 44100, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(wav.is_open());
    // After a failed open, append must do nothing and close must still report success, as there is
    // nothing left to complete.
    wav.append(std::vector<std::int16_t>{1, 2, 3});
    EXPECT_TRUE(wav.close());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no-such-dir"));
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
