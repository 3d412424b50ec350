// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "desktop/AudioBackend.hpp"

namespace {

using velmaro::desktop::AudioBackend;

// Checks two static helpers without opening a sound device: the conversion of float samples to
// 16-bit integers, and the configuration text for writing sound to a wave file.
TEST(AudioBackendTest, SamplesBecomeSixteenBitClampedToFullScale) {
    const std::vector<float> in{0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 3.0f, -7.0f, 1e-6f};
    const std::vector<std::int16_t> out = AudioBackend::to_pcm16(in);
    // Samples scale by 32767 and round to nearest: 0.5 gives 16383.5 and so 16384, -0.25 gives
    // -8191.75 and so -8192. Negative full scale is -32767, which keeps the range symmetric.
    const std::vector<std::int16_t> expected{0, 32767, -32767, 16384, -8192, 32767, -32767, 0};
    EXPECT_EQ(out, expected);
}

TEST(AudioBackendTest, TheWaveConfigurationWritesMonoSixteenBitToTheAbsolutePath) {
    const std::string conf = AudioBackend::wave_config("relative/out.wav", 44100);
    EXPECT_NE(conf.find("[general]\ndrivers=wave\n"), std::string::npos);
    EXPECT_NE(conf.find("channels=mono\n"), std::string::npos);
    EXPECT_NE(conf.find("sample-type=int16\n"), std::string::npos);
    EXPECT_NE(conf.find("frequency=44100\n"), std::string::npos);
    const std::string file_line =
        "[wave]\nfile=" + std::filesystem::absolute("relative/out.wav").string() + "\n";
    EXPECT_NE(conf.find(file_line), std::string::npos) << conf;
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
