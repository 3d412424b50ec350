// The game's compressed sound files: what is written reads back as the same sound within the
// codec's error, and a damaged or cut-short file is refused with what is wrong, never a crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AdpcmWavReader.hpp"
#include "engine/audio/AdpcmWavWriter.hpp"
#include "platform/PlatformTestKit.hpp"

namespace {

using engine::AdpcmWavReader;
using engine::AdpcmWavWriter;

// Three seconds at this rate, as the first test uses, take the swell through one and a half of its
// two-second turns.
constexpr int kRate = 22050;

// Two tones under a slow swell: loud and quiet passages.
std::vector<float> known_signal(std::size_t frames) {
    // The swell runs from 0.1 to 0.9 and the two tones together stay within 0.9, so a sample stays
    // within 0.81 and nothing clips before the codec sees it.
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double swell = 0.5 + 0.4 * std::sin(2.0 * std::numbers::pi * 0.5 * t);
        s[i] = static_cast<float>(swell * (0.6 * std::sin(2.0 * std::numbers::pi * 440.0 * t) +
                                           0.3 * std::sin(2.0 * std::numbers::pi * 1760.0 * t)));
    }
    return s;
}

struct Error {
    double peak = 0.0;
    double rms = 0.0;
};

// Walks the length of a and reads b at the same places, so b must be at least as long; the callers
// check the sizes or cut equal stretches first.
Error error_between(const std::vector<float>& a, const std::vector<float>& b) {
    Error e;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = std::abs(static_cast<double>(a[i]) - b[i]);
        e.peak = std::max(e.peak, d);
        // Holds the plain sum of squares until the loop is done; only then does it become a root
        // mean square.
        e.rms += d * d;
    }
    // The floor of 1 turns an empty comparison into an error of 0 instead of 0 divided by 0.
    e.rms = std::sqrt(e.rms / static_cast<double>(std::max<std::size_t>(a.size(), 1)));
    return e;
}

// Little-endian, as RIFF stores its numbers: the highest byte is taken first and pushed up by the
// later ones, so the bytes 10 02 00 00 give 0x210, or 528. Without the unsigned cast a byte above
// 0x7f would be sign-extended and overwrite the upper bits.
std::uint32_t get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The reverse of get32, lowest byte first. It overwrites four bytes in place and never lengthens
// the string, so the field must already be there.
void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i) & 0xff);
}

TEST(AdpcmWav, AKnownSignalReadsBackWithinTheCodecsError) {
    // 66157 samples are 65 blocks of 1017 and 52 left over, so the last block is a partly filled
    // one.
    const std::vector<float> signal = known_signal(3 * kRate + 7);  // ends inside a block
    const std::string file = AdpcmWavWriter::encode(signal, kRate);
    // A quarter of 16-bit PCM, give or take the block headers.
    EXPECT_LT(file.size(), signal.size() * 2 / 4 + 1024);
    const AdpcmWavReader::Sound back = AdpcmWavReader::decode(file);
    EXPECT_EQ(back.sample_rate, kRate);
    // Fatal on a mismatch, since error_between would otherwise read past the end of the shorter
    // vector.
    ASSERT_EQ(back.samples.size(), signal.size());
    const Error e = error_between(signal, back.samples);
    EXPECT_LT(e.rms, 0.01) << "peak " << e.peak;
    EXPECT_LT(e.peak, 0.05) << "rms " << e.rms;
}

TEST(AdpcmWav, ASuddenJumpOutOfAQuietPassageIsMetWithoutLagging) {
    // A drum hit after a soft note: the step has shrunk to the note's size.
    std::vector<float> signal(4000);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] = 0.02f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    }
    // The signal drops from within 0.02 of zero to -0.6 in one sample, holds for 200 samples, then
    // falls back to the soft note.
    std::fill(signal.begin() + 1500, signal.begin() + 1700, -0.6f);
    const std::vector<float> back =
        AdpcmWavReader::decode(AdpcmWavWriter::encode(signal, kRate)).samples;
    // Five samples before the hit and ten from it on: the stretch where a step that is still too
    // small shows as error.
    const std::vector<float> hit(signal.begin() + 1495, signal.begin() + 1510);
    const Error e =
        error_between(hit, std::vector<float>(back.begin() + 1495, back.begin() + 1510));
    // Looking ahead starts widening the step before the hit: 0.29 here, where taking the
    // nearest nibble sample by sample strays 0.35 over the same stretch.
    EXPECT_LT(e.rms, 0.32);
    // Twenty samples into the hit the decoder must have settled on the new level, and fifty after
    // its end it must be back near the soft note.
    EXPECT_NEAR(back[1520], -0.6f, 0.02f);
    EXPECT_NEAR(back[1750], 0.0f, 0.05f);
}

TEST(AdpcmWav, EveryLengthKeepsItsSampleCountAndOrdinaryToolsReadTheHeader) {
    // These sit on the edges of a block, whose header carries one sample and whose 508 further
    // bytes carry 1016. So 1 needs only a header, 1017 fills a block, and 1018 and 2035 leave one
    // sample for a last block that is a header alone.
    for (std::size_t frames : {0u, 1u, 2u, 3u, 1016u, 1017u, 1018u, 2035u}) {
        const std::string file = AdpcmWavWriter::encode(known_signal(frames), 8000);
        EXPECT_EQ(file.size() % 2, 0u) << frames;  // RIFF chunks are padded to even sizes
        // The RIFF size leaves out the eight bytes of the tag and of the size itself.
        EXPECT_EQ(get32(file, 4), file.size() - 8) << frames;
        // The length is given because the zero byte would otherwise end the literal after one
        // character.
        EXPECT_EQ(file.substr(20, 2), std::string("\x11\x00", 2)) << frames;  // IMA ADPCM
        // Every block holds whole groups of 8 nibbles after its header, the last one too.
        const std::uint32_t data = get32(file, 56);
        if (data % 512 != 0) {
            EXPECT_EQ((data % 512 - 4) % 4, 0u) << frames;
        }
        // The last block is filled up to a whole group, so the reader has to drop the extra
        // nibbles: 2 samples need one nibble, yet eight are stored.
        EXPECT_EQ(AdpcmWavReader::decode(file).samples.size(), frames);
    }
    EXPECT_THROW(AdpcmWavWriter::encode({0.0f}, 0), std::invalid_argument);
}

TEST(AdpcmWav, ADamagedOrCutShortFileIsRefusedSayingWhatIsWrong) {
    // 3000 samples make two full blocks and a third of 966, so there is a block 1 to damage behind
    // an intact block 0.
    const std::string good = AdpcmWavWriter::encode(known_signal(3000), kRate);
    // The offsets patched below hold only for this header layout, so a moved data chunk ends the
    // test here.
    ASSERT_EQ(good.substr(52, 4), "data");
    const std::size_t data = 60;  // the first block's header
    struct Damage {
        const char* what;
        std::function<void(std::string&)> damage;
        // A part of the expected message, looked for anywhere in the text.
        const char* message;
    };
    // Most cases change one header field. The odd block sets the low byte of 1017, 0x03f9, to 7,
    // which gives 0x0307, or 775. The step index is the third byte of the second block's header,
    // blocks being counted from 0. The huge fmt size would wrap round if added to an offset in 32
    // bits.
    const Damage cases[] = {
        {"empty", [](std::string& f) { f.clear(); }, "not a WAV file"},
        {"not RIFF", [](std::string& f) { f[0] = 'X'; }, "not a WAV file"},
        {"PCM", [](std::string& f) { f[20] = 1; }, "not IMA ADPCM (format tag 1"},
        {"stereo", [](std::string& f) { f[22] = 2; }, "2 channels, not 1"},
        {"no rate", [](std::string& f) { put32(f, 24, 0); }, "sample rate 0"},
        {"8 bits", [](std::string& f) { f[34] = 8; }, "8 bits a sample"},
        {"odd block", [](std::string& f) { f[38] = 7; }, "said to hold 775 samples, not 1017"},
        {"step index", [&](std::string& f) { f[data + 512 + 2] = static_cast<char>(200); },
         "block 1 has the step index 200, beyond 88"},
        {"cut in the data", [](std::string& f) { f.resize(f.size() - 100); },
         "the data chunk is cut short"},
        {"cut before the data", [](std::string& f) { f.resize(52); }, "the data chunk is missing"},
        {"fact too long", [](std::string& f) { put32(f, 48, 5000); },
         "cut short: 5000 samples declared"},
        {"fmt overflows", [](std::string& f) { put32(f, 16, 0xfffffff0u); },
         "the fmt  chunk is cut short"},
    };
    for (const Damage& c : cases) {
        // A fresh copy, so one case's damage does not reach the next.
        std::string file = good;
        c.damage(file);
        try {
            AdpcmWavReader::decode(file);
            ADD_FAILURE() << c.what << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(AdpcmWav, FilesAreNamedInWhatIsWrongAndWrittenWhole) {
    const platform_test::TempDirectory scratch;
    const std::filesystem::path& dir = scratch.path();
    const auto path = dir / "tune.wav";
    AdpcmWavWriter::write(path, known_signal(2000), kRate);
    EXPECT_EQ(AdpcmWavReader::read(path).samples.size(), 2000u);
    // The temporary name must be gone once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir / "tune.wav.partial"));

    // Leaves the 60 header bytes whole and 40 bytes of the data, so the fault lies in the data
    // chunk alone.
    std::filesystem::resize_file(path, 100);
    const auto message_of = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        // Matches none of the texts searched for, so a call that does not throw fails its own
        // check and the rest still run.
        return std::string("nothing thrown");
    };
    const std::string damaged = message_of([&] { AdpcmWavReader::read(path); });
    EXPECT_NE(damaged.find(path.string() + " is damaged: the data chunk is cut short"),
              std::string::npos)
        << damaged;
    const std::string missing = message_of([&] { AdpcmWavReader::read(dir / "none.wav"); });
    EXPECT_NE(missing.find("cannot read the sound file " + (dir / "none.wav").string()),
              std::string::npos)
        << missing;
    // The folder "no" was not created, so the file cannot be opened and the error has to name the
    // path.
    const std::string unwritable =
        message_of([&] { AdpcmWavWriter::write(dir / "no" / "such.wav", {0.0f}, kRate); });
    EXPECT_NE(unwritable.find((dir / "no" / "such.wav").string()), std::string::npos) << unwritable;
}

}  // namespace
