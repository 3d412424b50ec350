// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>


#include "desktop/audio/AudioBackend.hpp"

namespace {

using velmaro::desktop::AudioBackend;

// Full scale is 32767 on both sides, so -1 gives -32767 and not -32768. Results are rounded, not
// truncated: 0.5 x 32767 = 16383.5 becomes 16384, and -8191.75 becomes -8192.
TEST(AudioBackendTest, SamplesBecomeSixteenBitClampedToFullScale) {
    const std::vector<float> in{0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 3.0f, -7.0f, 1e-6f};
    const std::vector<std::int16_t> out = AudioBackend::to_pcm16(in);
    const std::vector<std::int16_t> expected{0, 32767, -32767, 16384, -8192, 32767, -32767, 0};
    EXPECT_EQ(out, expected);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
