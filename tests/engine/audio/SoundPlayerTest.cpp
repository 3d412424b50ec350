/*
 * Tests playback as bookkeeping over time: a player on a scene object is started, paused, sought
 * and stopped while the engine is stepped by fixed frames, and its state and position are compared
 * with hand-computed values. One-shots are followed through the queue that a sound backend would
 * empty. The second half covers the static clip cache, which makes clips on request or defers them
 * to first use, and the checks in the clip's constructor. Time and the cache are static, so the
 * fixtures reset them for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/ClipCache.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace {

using engine::SoundPlayer;
using State = engine::SoundPlayer::State;

// The times used below are multiples of it, so adding up frames brings no rounding error: one
// second is 64 frames exactly.
constexpr float kStep = 1.0f / 64;  // exact in binary, so clip ends land on a frame

std::shared_ptr<const engine::AudioClip> clip_of(float seconds, const std::string& name = "beep") {
    constexpr int kRate = 8000;
    return std::make_shared<const engine::AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.25f), kRate);
}

// Starts from one loaded scene with a stopped player that holds a clip of one second, so positions
// read directly as fractions of the clip.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Undoes a time scale left behind by an earlier test.
        engine::Time::reset();
        eng.register_scene("T", [](engine::Scene&) {});
        eng.load_scene_now("T");
        // The scene owns the object and the player; these pointers are good only while scene T
        // stays loaded.
        object = &eng.scene()->create_object("sounds");
        player = &object->add_component<SoundPlayer>(clip_of(1.0f));
    }
    void run(float seconds) {
        // Rounds to the nearest number of frames: 0.375 s are 24. Truncating could lose a frame if
        // the division fell just short.
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) eng.frame(kStep);
    }

    engine::Engine eng;
    engine::GameObject* object = nullptr;
    SoundPlayer* player = nullptr;
};

TEST_F(SoundPlayerTest, PlaysForLengthOverPitchOfUnscaledTime) {
    struct Case {
        float pitch;
        bool loop;
        float time_scale, after;
        bool playing;
        float position;
    };
    // The position is the time run multiplied by the pitch: 0.375 s at pitch 2 give 0.75, and
    // 1.875 s at pitch 0.5 give 0.9375. The looping clip wraps at its length, so 2.25 becomes
    // 0.25, while a clip that has ended reports 0.
    const Case cases[] = {
        {1.0f, false, 1.0f, 0.5f, true, 0.5f},      {1.0f, false, 1.0f, 1.0f, false, 0.0f},
        {2.0f, false, 1.0f, 0.375f, true, 0.75f},   {2.0f, false, 1.0f, 0.5f, false, 0.0f},
        {0.5f, false, 1.0f, 1.875f, true, 0.9375f}, {1.0f, true, 1.0f, 2.25f, true, 0.25f},
        {1.0f, false, 0.05f, 1.0f, false, 0.0f},  // a slowed game does not slow sound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " after "
                                        << c.after << " scale " << c.time_scale);
        engine::Time::set_time_scale(c.time_scale);
        player->set_pitch(c.pitch);
        player->set_loop(c.loop);
        player->play();
        EXPECT_TRUE(player->is_playing());
        run(c.after);
        EXPECT_EQ(player->is_playing(), c.playing);
        EXPECT_FLOAT_EQ(player->time(), c.position);
        // Ends the looping case, which would otherwise go on playing.
        player->stop();
    }
}

TEST_F(SoundPlayerTest, PlayRestartsFromTheBeginning) {
    player->play();
    run(0.75f);
    // The serial changes with a new start, which tells a restart apart from a clip that has merely
    // gone on playing.
    std::uint64_t serial = player->serial();
    player->play();
    EXPECT_EQ(player->play_count(), 2u);
    EXPECT_NE(player->serial(), serial);
    EXPECT_EQ(player->time(), 0.0f);
    run(0.75f);
    EXPECT_TRUE(player->is_playing());  // 1.5 s after the first start, 0.75 s after the second
    run(0.25f);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(SoundPlayerTest, PauseKeepsThePosition) {
    player->play();
    run(0.25f);
    player->pause();
    EXPECT_EQ(player->state(), State::paused);
    // Three times the clip's length, so a clock that ran on during the pause would have ended it.
    run(3.0f);
    EXPECT_FALSE(player->is_playing());
    EXPECT_FLOAT_EQ(player->time(), 0.25f);

    player->unpause();
    run(0.5f);
    EXPECT_TRUE(player->is_playing());
    EXPECT_FLOAT_EQ(player->time(), 0.75f);
    run(0.25f);
    EXPECT_FALSE(player->is_playing());

    player->play();
    player->stop();
    player->unpause();  // a stopped player has nothing to go on with
    EXPECT_EQ(player->state(), State::stopped);
    EXPECT_EQ(player->time(), 0.0f);
}

TEST_F(SoundPlayerTest, PausingAFinishedClipLeavesItStopped) {
    player->play();
    run(1.5f);
    // The clip ran out half a second earlier. Pausing must notice that, or unpause() would bring a
    // finished clip back to life.
    player->pause();
    player->unpause();
    EXPECT_EQ(player->state(), State::stopped);
}

TEST_F(SoundPlayerTest, PitchChangeKeepsWhatWasHeard) {
    player->play();
    run(0.25f);
    // Only time after the change runs at the new pitch: 0.25 s at pitch 1 and 0.25 s at pitch 2
    // come to 0.75. Applying the new pitch to all the time since the start would jump to 0.5 right
    // here.
    player->set_pitch(2.0f);
    EXPECT_FLOAT_EQ(player->time(), 0.25f);
    run(0.25f);
    EXPECT_FLOAT_EQ(player->time(), 0.75f);
    // At pitch 2 this covers the last quarter of the clip, so it ends exactly on this frame.
    run(0.125f);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(SoundPlayerTest, VolumeAndPitchAreClamped) {
    struct Case {
        float set, volume, pitch;
    };
    // One value goes into both setters. Volume stops at 1 while pitch goes on to its own limit,
    // and NaN, which an ordinary comparison lets through, becomes 0.
    const Case cases[] = {{-1.0f, 0.0f, 0.0f},
                          {0.4f, 0.4f, 0.4f},
                          {1.5f, 1.0f, 1.5f},
                          {9.0f, 1.0f, SoundPlayer::kMaxPitch},
                          {std::nanf(""), 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        player->set_volume(c.set);
        player->set_pitch(c.set);
        EXPECT_EQ(player->volume(), c.volume);
        EXPECT_EQ(player->pitch(), c.pitch);
    }
}

TEST_F(SoundPlayerTest, OneShotsOverlapAndQueueForTheBackend) {
    auto blast = clip_of(0.5f, "blast");
    player->set_volume(0.5f);
    player->set_pitch(0.9f);
    // Without a clip of its own, a one-shot uses the player's.
    player->play_one_shot(nullptr, 0.2f);
    player->play_one_shot(blast, 1.0f);
    player->play_one_shot(nullptr, 4.0f);
    EXPECT_FALSE(player->is_playing());  // one-shots leave the main clip alone
    EXPECT_EQ(player->one_shot_count(), 3u);

    auto shots = player->take_one_shots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].clip, player->clip());
    // The player's volume times the shot's: 0.5 * 0.2 is 0.1. The third shot would come to 0.5 *
    // 4, or 2, and is held at 1.
    EXPECT_FLOAT_EQ(shots[0].volume, 0.1f);
    EXPECT_FLOAT_EQ(shots[0].pitch, 0.9f);
    EXPECT_EQ(shots[1].clip, blast);
    EXPECT_FLOAT_EQ(shots[2].volume, 1.0f);
    // Taking hands the queue over and leaves it empty, so a shot is not played twice.
    EXPECT_TRUE(player->take_one_shots().empty());

    // With no backend to empty the queue it must stop growing at its limit, while the count goes
    // on for the ten shots that found no room.
    for (std::size_t i = 0; i < SoundPlayer::kMaxQueuedOneShots + 10; ++i) {
        player->play_one_shot(nullptr, 1.0f);
    }
    EXPECT_EQ(player->queued_one_shots().size(), SoundPlayer::kMaxQueuedOneShots);
    EXPECT_EQ(player->one_shot_count(), 3u + SoundPlayer::kMaxQueuedOneShots + 10);
    std::uint64_t stops = player->stop_count();
    // The main clip was never started, yet the stop is counted and drops the queued shots, so a
    // backend watching the count learns of it.
    player->stop();
    EXPECT_TRUE(player->queued_one_shots().empty());
    EXPECT_EQ(player->stop_count(), stops + 1);
}

TEST_F(SoundPlayerTest, InactivePlayerStaysSilentAndSaysWhy) {
    std::vector<std::string> lines;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    player->play();
    run(0.25f);
    // Deactivating the object ends the sound that is playing; activating it again further down
    // does not bring it back.
    object->set_active(false);
    EXPECT_FALSE(player->is_playing());

    player->play();
    player->play_one_shot(nullptr, 1.0f);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->one_shot_count(), 0u);
    // One line for the refused play and one for the refused one-shot. The check is fatal because
    // the next line indexes into them.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("play on sounds, which is inactive"), std::string::npos);

    object->set_active(true);
    EXPECT_FALSE(player->is_playing());
    player->set_clip(nullptr);
    player->play();
    EXPECT_NE(lines.back().find("has no clip"), std::string::npos);
}

TEST_F(SoundPlayerTest, PlayOnAwakeStartsAtEachActivation) {
    object->set_active(false);
    // Set while the object is inactive, so the activation that follows is the first to see it.
    player->play_on_awake = true;
    object->set_active(true);
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(player->play_count(), 1u);
    object->set_active(false);
    object->set_active(true);
    EXPECT_EQ(player->play_count(), 2u);
}

TEST_F(SoundPlayerTest, SeekMovesPlayingAndPausedClips) {
    player->set_time(0.5f);  // stopped: nothing to move
    EXPECT_EQ(player->time(), 0.0f);
    player->play();
    player->set_time(0.75f);
    run(0.125f);
    EXPECT_FLOAT_EQ(player->time(), 0.875f);
    player->pause();
    // Past the end, so the position is held at the clip's length of one second. The player is
    // paused, and the seek still takes effect.
    player->set_time(5.0f);
    EXPECT_FLOAT_EQ(player->time(), 1.0f);
}

class ClipCacheTest : public ::testing::Test {
protected:
    // The cache outlives engines and scenes, so clips from other tests would spoil the counts made
    // here.
    void SetUp() override { engine::ClipCache::clear(); }
    void TearDown() override { engine::ClipCache::clear(); }
};

TEST_F(ClipCacheTest, MakesEachClipOnceAcrossSceneLoads) {
    int made = 0;
    auto make = [&] {
        ++made;
        return engine::AudioClip("click", std::vector<float>(80, 0.1f), 8000);
    };
    engine::Engine eng;
    std::vector<std::shared_ptr<const engine::AudioClip>> seen;
    eng.register_scene("Menu", [&](engine::Scene& s) {
        // The scene is built three times and asks for the clip each time; only the first request
        // runs the factory.
        auto& o = s.create_object("buttonClickSound");
        auto clip = engine::ClipCache::get("click", make);
        seen.push_back(clip);
        o.add_component<SoundPlayer>(clip);
    });
    eng.load_scene_now("Menu");
    eng.load_scene_now("Menu");
    eng.load_scene_now("Menu");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(engine::ClipCache::builds(), 1u);
    ASSERT_EQ(seen.size(), 3u);
    // Compares pointers, not contents: the scenes share one clip.
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(engine::ClipCache::find("click"), seen[0]);
    // Looking up an unknown name gives null and makes nothing.
    EXPECT_EQ(engine::ClipCache::find("boom"), nullptr);
}

// A deferred clip costs nothing until something plays it; then it is made once, and a
// factory that fails leaves silence and one log line instead of an error in the frame.
TEST_F(ClipCacheTest, DeferredClipsAreMadeWhenFirstPlayedAndFailuresStaySilent) {
    int made = 0;
    auto make = [&] {
        ++made;
        return engine::AudioClip("later", std::vector<float>(800, 0.1f), 8000);
    };
    auto clip = engine::ClipCache::get_deferred("later", make);
    // The same name gives the same deferred clip, still without running either factory.
    EXPECT_EQ(engine::ClipCache::get_deferred("later", make), clip);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(clip->made());

    engine::Engine eng;
    SoundPlayer* player = nullptr;
    eng.register_scene("Menu", [&](engine::Scene& s) {
        player = &s.create_object("sound").add_component<SoundPlayer>(clip);
    });
    eng.load_scene_now("Menu");
    EXPECT_EQ(made, 0) << "building the scene made nothing";
    // play() needs the clip, so the factory runs inside this call; the length and frame count read
    // afterwards use the finished clip.
    player->play();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(player->is_playing());
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    EXPECT_EQ(clip->frame_count(), 800u);
    EXPECT_EQ(made, 1);

    std::vector<std::string> lines;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    // The clip's constructor refuses NaN by throwing, which stands in for any factory that fails.
    auto broken = engine::ClipCache::get_deferred("broken", [] {
        return engine::AudioClip("broken", {std::nanf("")}, 8000);
    });
    EXPECT_TRUE(broken->samples().empty());
    // A second access after the failure; the single log line below shows that it neither tries nor
    // reports again.
    EXPECT_FLOAT_EQ(broken->length(), 0.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Sound: the clip broken could not be made"), std::string::npos);
    // A null factory is refused at the request, not left to turn up at the first play.
    EXPECT_THROW(engine::ClipCache::get_deferred("none", nullptr), std::invalid_argument);
}

TEST_F(ClipCacheTest, FailedOrCircularFactoriesCacheNothing) {
    EXPECT_THROW(engine::ClipCache::get("bad", [] { return engine::AudioClip("bad", {0.0f}, 0); }),
                 std::invalid_argument);
    EXPECT_EQ(engine::ClipCache::find("bad"), nullptr);

    // A std::function captured by reference, so the factory can ask the cache for the very clip it
    // is making. The inner request throws, and the error passes through the outer one, leaving
    // neither cached.
    std::function<engine::AudioClip()> loop = [&] { return *engine::ClipCache::get("loop", loop); };
    EXPECT_THROW(engine::ClipCache::get("loop", loop), std::logic_error);
    EXPECT_EQ(engine::ClipCache::size(), 0u);

    // A factory may mix clips it asks the cache for.
    auto base = [] { return engine::AudioClip("tick", std::vector<float>(4, 0.5f), 8000); };
    // Here the inner request is for another name, so it must succeed while the outer one is still
    // under way. Both clips end up cached, and the two copies of four samples make eight frames.
    auto twice = engine::ClipCache::get("double", [&] {
        auto tick = engine::ClipCache::get("tick", base);
        std::vector<float> s = tick->samples();
        s.insert(s.end(), tick->samples().begin(), tick->samples().end());
        return engine::AudioClip("double", s, 8000);
    });
    EXPECT_EQ(twice->frame_count(), 8u);
    EXPECT_EQ(engine::ClipCache::size(), 2u);
}

TEST(AudioClipTest, RejectsBadSamplesAndRates) {
    EXPECT_THROW(engine::AudioClip("x", {0.0f}, 0), std::invalid_argument);
    // One bad sample behind a good one is enough, so the whole buffer has to be checked.
    EXPECT_THROW(engine::AudioClip("x", {0.0f, std::nanf("")}, 8000), std::invalid_argument);
    engine::AudioClip ok("x", std::vector<float>(4000, 0.0f), 8000);
    EXPECT_FLOAT_EQ(ok.length(), 0.5f);
}

}  // namespace
