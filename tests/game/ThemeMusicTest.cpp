// The themes' clips: read from the pre-rendered files where the build has no FluidSynth, on the
// game's own synthesiser with one log line when a file is missing or damaged, and written by
// --render-music only when the music can really be rendered.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AdpcmWavReader.hpp"
#include "engine/audio/AdpcmWavWriter.hpp"
#include "engine/audio/BackgroundClips.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/SoundManager.hpp"
#include "platform/PlatformTestKit.hpp"
#include "scenes/SoundAssembly.hpp"
#include "scenes/ThemeMusic.hpp"

namespace velmaro {
namespace {

using platform_test::EnvironmentVariable;
using platform_test::TempDirectory;

// An unknown name throws, so a misspelt or renamed clip stops the test at once.
const ThemeMusic::Theme& theme(const std::string& clip) {
    for (const ThemeMusic::Theme& t : ThemeMusic::themes()) {
        if (clip == t.clip) return t;
    }
    throw std::logic_error("no theme " + clip);
}

// A short stand-in for a rendered theme, at a rate of its own so that its clip is told apart.
std::vector<float> tune() {
    // At the 16000 Hz used below, 3000 samples last 0.1875 s. The sign flips every 20 samples,
    // which makes a square wave with a period of 40 samples, or 400 Hz.
    std::vector<float> s(3000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 20) % 2 == 0 ? 0.5f : -0.5f;
    return s;
}

// The menu theme has a good file, the gameplay theme has none and the selection theme has a
// damaged one. All three must still give a clip under the theme's own name; only the last two
// carry a note.
TEST(ThemeMusic, AFileReadsAsTheThemesClipAndAMissingOrDamagedOnePlaysOnTheOwnSynth) {
    TempDirectory dir;
    const std::string menu = "music.menu";
    engine::AdpcmWavWriter::write(ThemeMusic::file(dir.path(), menu), tune(), 16000);
    // ADPCM loses detail, so the clip is compared with what the reader gets from the file and not
    // with tune() itself.
    const auto expected = engine::AdpcmWavReader::read(ThemeMusic::file(dir.path(), menu));

    const engine::BackgroundClips::Made read = ThemeMusic::from_file(theme(menu), dir.path());
    ASSERT_NE(read.clip, nullptr);
    EXPECT_EQ(read.note, "");
    EXPECT_EQ(read.clip->name(), menu);
    EXPECT_EQ(read.clip->sample_rate(), 16000);
    EXPECT_EQ(read.clip->samples(), expected.samples);

    // Begins like a WAV file but ends after five bytes.
    platform_test::write_file(ThemeMusic::file(dir.path(), "music.selection"), "RIFF?");
    struct Case {
        const char* clip;
        const char* note;
    };
    for (const Case& c : {Case{"music.gameplay", "cannot read the sound file"},
                          Case{"music.selection", "is damaged: it is not a WAV file"}}) {
        const engine::BackgroundClips::Made made = ThemeMusic::from_file(theme(c.clip), dir.path());
        ASSERT_NE(made.clip, nullptr) << c.clip;
        EXPECT_EQ(made.clip->name(), c.clip);
        EXPECT_EQ(made.clip->sample_rate(), engine::MusicSynth::kSampleRate);
        EXPECT_GT(made.clip->length(), 60.0f) << c.clip;  // the whole theme, not a stand-in
        // The note has to name the cause, the file and what plays instead, since it is all that
        // tells a reader of the log why the music differs.
        const std::string file = ThemeMusic::file(dir.path(), c.clip).string();
        EXPECT_NE(made.note.find(c.note), std::string::npos) << made.note;
        EXPECT_NE(made.note.find(file), std::string::npos) << made.note;
        EXPECT_NE(made.note.find("game's own synthesiser"), std::string::npos) << made.note;
    }
}

TEST(ThemeMusic, TheFolderNamedInTheEnvironmentWins) {
    EnvironmentVariable chosen(ThemeMusic::kDirectoryVariable, "/somewhere/music");
    EXPECT_EQ(ThemeMusic::directory(), std::filesystem::path("/somewhere/music"));
    // Given nullptr, this leaves the variable unset, and the directory falls back to the path
    // fixed at build time.
    EnvironmentVariable unset(ThemeMusic::kDirectoryVariable, nullptr);
    EXPECT_EQ(ThemeMusic::directory(), std::filesystem::path(VELMARO_MUSIC_DIR));
}

// Pointing the SoundFont variable at a file that does not exist makes rendering impossible in a
// build with FluidSynth too. The message then names whichever is lacking: the library if the build
// has none, otherwise the SoundFont.
TEST(ThemeMusic, RenderingRefusesWithoutTheMeansAndWritesNothing) {
    TempDirectory dir;
    EnvironmentVariable none(engine::MusicSynth::kSoundFontVariable, "/nonexistent/none.sf2");
    std::ostringstream out;
    try {
        ThemeMusic::write_files(dir / "music", out);
        ADD_FAILURE() << "rendered without a SoundFont";
    } catch (const std::runtime_error& e) {
        const std::string why = engine::MusicSynth::available() ? "SoundFont" : "FluidSynth";
        EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
    // The refusal has to come before any output: not even the target folder may exist, and nothing
    // is reported as written.
    EXPECT_FALSE(std::filesystem::exists(dir / "music"));
    EXPECT_EQ(out.str(), "");
}

// The game as the browser plays it: the sound manager's themes come from the files.
TEST(ThemeMusic, WithoutFluidSynthTheSoundManagerPlaysTheFiles) {
    // A build with FluidSynth renders its themes, so the 16000 Hz file would not be what plays
    // there.
    if (engine::MusicSynth::available()) GTEST_SKIP() << "this build renders with FluidSynth";
    TempDirectory dir;
    EnvironmentVariable folder(ThemeMusic::kDirectoryVariable, dir.path().c_str());
    engine::AdpcmWavWriter::write(ThemeMusic::file(dir.path(), "music.menu"), tune(), 16000);
    engine::Time::reset();
    engine::PreferenceStore prefs;
    engine::Prefs::attach(&prefs);
    // The clips are kept for the whole process. Clearing them makes the menu theme be made anew
    // from this test's folder, and in blocking mode it can be checked after a single frame.
    engine::BackgroundClips::clear();
    engine::BackgroundClips::set_mode(engine::BackgroundClips::Mode::blocking);
    {
        // The inner scope destroys the engine and its sound players before the clips are cleared
        // and the preferences detached below.
        engine::Engine game;
        game.register_scene(
            "S", [](engine::Scene& s) { SoundAssembly::build(s.create_object("SoundManager")); });
        game.load_scene_now("S");
        engine::SoundPlayer& menu = *SoundManager::instance.get()->mm.get();
        menu.play();
        game.frame(1.0f / 60.0f);
        EXPECT_EQ(menu.clip()->name(), "music.menu");
        EXPECT_EQ(menu.clip()->sample_rate(), 16000);
        // All 3000 samples come back, so the length of the tune survives the trip through the
        // file.
        EXPECT_EQ(menu.clip()->frame_count(), tune().size());
    }
    // Puts the shared state back for later tests. The checks above are EXPECTs, which carry on
    // after a failure, so this is reached even when one of them fails.
    engine::BackgroundClips::clear();
    engine::BackgroundClips::set_mode(engine::BackgroundClips::Mode::off);
    engine::Prefs::attach(nullptr);
}

}  // namespace
}  // namespace velmaro
