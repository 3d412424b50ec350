// Music made away from the frame: clips rendered on a worker and handed to the player that
// asked for them, the SoundFont renderer, and the synth's own rendering of a score.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineTestKit.hpp"
#include "engine/audio/BackgroundClips.hpp"
#include "engine/audio/ClipSynth.hpp"
#include "engine/audio/MusicSynth.hpp"
#include "engine/audio/PendingClip.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Log.hpp"

namespace {

using engine::BackgroundClips;
using Mode = engine::BackgroundClips::Mode;

// Shared by the clips and the rendered scores, so windows written as fractions of it are fractions
// of a second.
constexpr int kRate = 8000;

// The sound itself is a constant; the tests tell clips apart by name and length.
std::shared_ptr<const engine::AudioClip> clip_of(const std::string& name, float seconds) {
    return std::make_shared<const engine::AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.25f), kRate);
}

// The loudness of one stretch, 0 for an empty one. The range is not checked against the vector, so
// the callers first make sure of the length or pick a window within it.
double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The clips live in static state that outlasts a scene, so the fixture clears it before and after
// a test. Tests pick the mode themselves, then build players with music() and step frames.
class PendingClipTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        BackgroundClips::clear();
        log_ =
            engine::Log::Written.subscribe([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        // Comes before the fixture goes away, because a factory still running on the worker holds
        // this and counts in made_. Clearing waits for it to finish.
        BackgroundClips::clear();
        // The mode is static too, and would otherwise carry over into the next test.
        BackgroundClips::set_mode(Mode::off);
        EngineTest::TearDown();
    }

    // A music player holding a stand-in, and the factory of its real clip.
    engine::SoundPlayer& music(const std::string& clip, float seconds = 3.0f,
                               std::string note = {}) {
        engine::GameObject& o = scene().create_object(clip);
        auto& player = o.add_component<engine::SoundPlayer>(clip_of("standby", 1.0f));
        player.set_loop(true);
        // The clip name, length and note are captured by value: the factory may run on the worker
        // long after music() has returned.
        o.add_component<engine::PendingClip>(clip, [this, clip, seconds, note](engine::StopFlag) {
            ++made_;
            return BackgroundClips::Made{clip_of(clip, seconds), note};
        });
        return player;
    }
    // Frames until the worker is done with `name`, at most a few seconds of real time.
    void until_finished(const std::string& name) {
        // At most 500 waits of 10 ms. On a timeout it simply goes on, and the expectations that
        // follow in the test report the failure.
        for (int i = 0; i < 500 && !BackgroundClips::finished(name); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A finished worker only means that the clip exists; the player receives it during a
        // frame.
        frames(1);
    }
    std::size_t lines_with(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& l : lines_) n += l.find(text) != std::string::npos;
        return n;
    }

    // Atomic because the factory may count on the worker while the test reads on its own thread.
    std::atomic<int> made_{0};
    // A plain vector without a lock, so log lines have to arrive on the thread that reads it.
    std::vector<std::string> lines_;
    // Declared last, so it is destroyed before the lines its callback writes to.
    engine::Subscription log_;
};

TEST_F(PendingClipTest, APlayerThatPlaysGetsItsClipFromTheWorkerAndStartsItOver) {
    BackgroundClips::set_mode(Mode::background);
    load([](engine::Scene&) {});
    engine::SoundPlayer& theme = music("theme", 3.0f);
    engine::SoundPlayer& quiet = music("quiet", 2.0f);
    // Frames alone must not start any work: a request needs a player that is playing.
    frames(3);
    EXPECT_FALSE(BackgroundClips::requested("theme"));  // nothing asked for it yet
    theme.play();
    frames(1);
    EXPECT_TRUE(BackgroundClips::requested("theme"));
    EXPECT_FALSE(BackgroundClips::requested("quiet"));
    until_finished("theme");
    EXPECT_EQ(theme.clip()->name(), "theme");
    EXPECT_TRUE(theme.is_playing());
    EXPECT_LT(theme.time(), 0.1f);  // from its beginning
    EXPECT_EQ(quiet.clip()->name(), "standby");
    EXPECT_EQ(made_, 1);
}

TEST_F(PendingClipTest, AClipIsMadeOnceAndALaterSceneStartsWithIt) {
    BackgroundClips::set_mode(Mode::background);
    load([](engine::Scene&) {});
    music("theme").play();
    frames(1);
    until_finished("theme");
    // The next load: the player holds the clip before anything plays it.
    load([](engine::Scene&) {}, "U");
    engine::SoundPlayer& again = music("theme");
    // Checked without stepping a frame: adding the component is enough when the clip has already
    // been made.
    EXPECT_EQ(again.clip()->name(), "theme");
    EXPECT_FALSE(again.is_playing());
    again.play();
    frames(2);
    // Both scenes bring their own factory, but only the first one ran.
    EXPECT_EQ(made_, 1);
}

TEST_F(PendingClipTest, WithNoSoundOutputNothingIsMadeAndTheStandInStays) {
    BackgroundClips::set_mode(Mode::off);
    load([](engine::Scene&) {});
    engine::SoundPlayer& theme = music("theme");
    theme.play();
    frames(3);
    EXPECT_FALSE(BackgroundClips::requested("theme"));
    EXPECT_EQ(theme.clip()->name(), "standby");
    EXPECT_TRUE(theme.is_playing());
    EXPECT_EQ(made_, 0);
}

TEST_F(PendingClipTest, ARecordingMakesTheClipInTheFrameThatPlaysIt) {
    BackgroundClips::set_mode(Mode::blocking);
    load([](engine::Scene&) {});
    engine::SoundPlayer& theme = music("theme");
    theme.play();
    // One frame and no waiting: in blocking mode the factory runs inside the frame, so a recording
    // does not depend on how fast a worker is.
    frames(1);
    EXPECT_EQ(theme.clip()->name(), "theme");
    EXPECT_TRUE(theme.is_playing());
}

TEST_F(PendingClipTest, TheWorkersNoteIsLoggedOnceOnTheMainThreadHoweverManyClipsMeetIt) {
    BackgroundClips::set_mode(Mode::blocking);
    load([](engine::Scene&) {});
    const std::string note = "Music: no SoundFont; plain waves instead";
    // Two clips with different names carry the same note, so the repeat has to be recognised by
    // the note's text, not by the clip.
    music("one", 1.0f, note).play();
    music("two", 1.0f, note).play();
    frames(2);
    EXPECT_EQ(lines_with(note), 1u);
}

TEST_F(PendingClipTest, ClearingStopsAWorkerStillMakingItsClip) {
    if (!VELMARO_HAS_THREADS) GTEST_SKIP() << "no worker threads in this build";
    BackgroundClips::set_mode(Mode::background);
    std::atomic<bool> stopped{false};
    // Ends only when asked to stop, so the clip is certainly unfinished when clear() is called.
    BackgroundClips::request("endless", [&stopped](engine::StopFlag stop) {
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopped = true;
        return BackgroundClips::Made{};
    });
    EXPECT_FALSE(BackgroundClips::finished("endless"));
    BackgroundClips::clear();
    // Holds only if clear() both asks for the stop and waits for the factory to return. The wait
    // matters to the callback as well, since it writes to a local of this test.
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(BackgroundClips::requested("endless"));
}

TEST_F(PendingClipTest, WithoutThreadsTheClipIsMadeOnTheSpot) {
    if (VELMARO_HAS_THREADS) GTEST_SKIP() << "this build makes its clips on worker threads";
    BackgroundClips::set_mode(Mode::background);
    BackgroundClips::request("now", [](engine::StopFlag) {
        return BackgroundClips::Made{clip_of("now", 1.0f), {}};
    });
    // There is no wait between the request and this check: without threads, request() itself has
    // to run the factory.
    ASSERT_TRUE(BackgroundClips::finished("now"));
    // Fatal when null, as the next line reads through the pointer.
    ASSERT_NE(BackgroundClips::ready("now"), nullptr);
    EXPECT_EQ(BackgroundClips::ready("now")->name(), "now");
}

// A bar of a tune: a held chord, a bass note, a kick on each beat.
engine::MusicScore bar_of_music(double length = 2.0) {
    engine::MusicScore s;
    s.name = "bar";
    s.length = length;
    // The first number of a voice is the one its notes carry last: 0 for the chord, 1 for the
    // bass, 9 for the drum. Key 36 therefore occurs twice, as a bass pitch and as the kick.
    s.voices = {{0, 0, 0.9f, 0.0f, 0.2f}, {1, 33, 0.9f, 0.0f, 0.1f}, {9, 0, 0.9f, 0.0f, 0.1f}};
    for (int key : {60, 64, 67}) s.notes.push_back({0.0, 1.0, key, 0.8f, 0});
    s.notes.push_back({0.0, 1.0, 36, 0.9f, 1});
    // The kicks fall at 0 and 0.5 s. With the longest notes over at 1 s, the second half of the
    // default bar is left for silence and ringing.
    for (int beat = 0; beat < 2; ++beat) s.notes.push_back({beat * 0.5, 0.2, 36, 0.9f, 9});
    return s;
}

TEST(MusicSynth, RendersAScoreWithTheSoundFontsInstrumentsIntoALoop) {
    if (!engine::MusicSynth::available()) GTEST_SKIP() << engine::MusicSynth::kNoFluidSynth;
    const auto soundfont = engine::MusicSynth::find_soundfont();
    if (!soundfont) GTEST_SKIP() << "no General MIDI SoundFont installed";
    engine::MusicScore score = bar_of_music();
    const engine::MusicSynth::Result r = engine::MusicSynth::render(score, *soundfont, {}, kRate);
    ASSERT_TRUE(r.problem.empty()) << r.problem;
    // The loop is exactly as long as the score, 16000 samples, however long the instruments ring.
    ASSERT_EQ(r.samples.size(), static_cast<std::size_t>(2.0 * kRate));
    const double playing = rms(r.samples, 0, kRate / 2);
    // From 1.5 to 2 s, half a second after the last note ended, which gives the instruments time
    // to fade.
    const double after = rms(r.samples, kRate * 3 / 2, kRate * 2);
    EXPECT_GT(playing, 0.01);
    EXPECT_LT(after, playing / 4.0);  // the notes end at 1 s
    // A note struck at the very end rings on into the start of the loop.
    score.notes = {{1.95, 0.05, 48, 1.0f, 1}};
    const engine::MusicSynth::Result tail =
        engine::MusicSynth::render(score, *soundfont, {}, kRate);
    // The only note starts at 1.95 s, so sound in the first tenth of a second can only be its tail
    // wrapped round.
    EXPECT_GT(rms(tail.samples, 0, kRate / 10), 0.001);
}

TEST(MusicSynth, AMissingSoundFontOrAStopRendersNothing) {
    if (!engine::MusicSynth::available()) GTEST_SKIP() << engine::MusicSynth::kNoFluidSynth;
    const engine::MusicScore score = bar_of_music();
    const auto r = engine::MusicSynth::render(score, "/nonexistent/none.sf2", {}, kRate);
    EXPECT_TRUE(r.samples.empty());
    EXPECT_NE(r.problem.find("/nonexistent/none.sf2"), std::string::npos);

    const auto soundfont = engine::MusicSynth::find_soundfont();
    // Returns instead of skipping, because the half that needs no SoundFont has been checked by
    // now.
    if (!soundfont) return;
    engine::StopFlag stop;
    stop.request_stop();
    const auto stopped = engine::MusicSynth::render(score, *soundfont, stop, kRate);
    EXPECT_TRUE(stopped.samples.empty());
    // A stop is no failure: the samples are empty, but no problem is reported.
    EXPECT_TRUE(stopped.problem.empty());
}

TEST(MusicSynth, WithoutFluidSynthEveryRenderSaysSoAndRendersNothing) {
    if (engine::MusicSynth::available()) GTEST_SKIP() << "this build has FluidSynth";
    const auto r = engine::MusicSynth::render(bar_of_music(), "/usr/share/sounds/sf2/x.sf2");
    EXPECT_TRUE(r.samples.empty());
    // The missing library is named as the cause, rather than the path that was passed.
    EXPECT_EQ(r.problem, engine::MusicSynth::kNoFluidSynth);
}

TEST(MusicSynth, TheChosenSoundFontWinsEvenWhenItIsMissing) {
    ::setenv(engine::MusicSynth::kSoundFontVariable, "/nonexistent/none.sf2", 1);
    // A chosen file that does not exist gives no result rather than falling back to an installed
    // one. The check is not fatal, so the variable is removed again even when it fails.
    EXPECT_EQ(engine::MusicSynth::find_soundfont(), std::nullopt);
    ::unsetenv(engine::MusicSynth::kSoundFontVariable);
}

TEST(ClipSynthScore, PlaysAScoreOnItsOwnWavesAsALoop) {
    const engine::ClipSynth synth(kRate);
    engine::MusicScore score = bar_of_music();
    const auto samples = synth.play(score);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(2.0 * kRate));
    EXPECT_GT(rms(samples, 0, kRate / 2), 0.02);
    // The synth's own waves end with their envelopes, so the rest of the bar must be practically
    // zero, a far stricter bound than for the SoundFont's ringing.
    EXPECT_LT(rms(samples, kRate * 3 / 2, kRate * 2), 1e-6);
    for (float s : samples) ASSERT_LE(std::abs(s), 1.0f);
    // What rings past the end comes back at the start.
    score.notes = {{1.9, 0.3, 60, 1.0f, 0}};
    EXPECT_GT(rms(synth.play(score), 0, kRate / 10), 0.01);
}

}  // namespace
