/*
 * Tests the sound manager's volume and play rules and the camera shake, each in a small scene
 * named "S". The sound manager reads its volumes from the preferences when its scene loads; after
 * that the tests call its play methods and check the volumes and play counts of its sound players.
 * The shake tests run the engine frame by frame and count how long a shake lasts.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "gameplay/ShakeCamera.hpp"
#include "gameplay/SoundManager.hpp"
#include "scenes/SoundAssembly.hpp"

namespace velmaro {
namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    // Registers the scene without loading it, so that a test can store preferences before load()
    // creates the manager.
    void SetUp() override {
        engine::Time::reset();
        engine::Prefs::attach(&prefs_);
        engine_.register_scene("S", [](engine::Scene& s) {
            SoundAssembly::build(s.create_object("SoundManager"));
        });
    }
    void TearDown() override { engine::Prefs::attach(nullptr); }

    // The returned reference is good only until the next load(), which destroys the manager
    // together with its scene.
    SoundManager& load() {
        engine_.load_scene_now("S");
        return *SoundManager::instance.get();
    }

    engine::PreferenceStore prefs_;
    engine::Engine engine_;
};

// Nothing is stored here, so these are the defaults. The players are checked after a play call,
// once for music and once for effects.
TEST_F(SoundManagerTest, VolumesDefaultToSixAndEightTenths) {
    SoundManager& sound = load();
    EXPECT_FLOAT_EQ(sound.musicValue, 0.6f);
    EXPECT_FLOAT_EQ(sound.soundValue, 0.8f);
    sound.SetMainMenuMusic(true);
    sound.PlayBlastSound();
    EXPECT_FLOAT_EQ(sound.mm->volume(), 0.6f);
    EXPECT_TRUE(sound.mm->is_playing());
    EXPECT_FLOAT_EQ(sound.blastSound->volume(), 0.8f);
}

TEST_F(SoundManagerTest, StoredVolumesAreReadWhenTheManagerIsCreated) {
    prefs_.set_float("musicValue", 0.25f);
    prefs_.set_float("fxValue", 1.0f);
    SoundManager& sound = load();
    EXPECT_FLOAT_EQ(sound.musicValue, 0.25f);
    EXPECT_FLOAT_EQ(sound.soundValue, 1.0f);
}

// Trace: both tracks start at 0.6. Moving the slider to 0.3 changes the menu track and the stored
// value at once, while the gameplay track stays at 0.6 until SetGp(true) is called again.
TEST_F(SoundManagerTest, MusicSliderReachesTheMenuAtOnceAndTheGameplayOnlyWhenStarted) {
    SoundManager& sound = load();
    sound.SetMainMenuMusic(true);
    sound.SetGp(true);
    sound.musicValueChanged(0.3f);
    EXPECT_FLOAT_EQ(sound.mm->volume(), 0.3f);
    EXPECT_FLOAT_EQ(sound.gp->volume(), 0.6f);
    EXPECT_FLOAT_EQ(prefs_.get_float("musicValue", 0), 0.3f);
    sound.SetGp(true);
    EXPECT_FLOAT_EQ(sound.gp->volume(), 0.3f);
    sound.soundValueChanged(0.1f);
    EXPECT_FLOAT_EQ(prefs_.get_float("fxValue", 0), 0.1f);
}

// Music at 0 and effects at 1 tell the two apart: a player that followed the effects volume would
// read 1.
TEST_F(SoundManagerTest, WarningSparksAndRobotOffFollowTheMusicVolume) {
    SoundManager& sound = load();
    sound.musicValueChanged(0.0f);
    sound.soundValueChanged(1.0f);
    sound.PlayWarningBeepSound(true);
    sound.PlaySparkSound(true);
    sound.PlayRobotOffSound(true);
    for (auto* p : {&sound.warningBeep, &sound.spark, &sound.robotOff}) {
        EXPECT_FLOAT_EQ((*p)->volume(), 0.0f);
    }
    sound.PlayWarningBeepSound(false);
    EXPECT_FALSE(sound.warningBeep->is_playing());
}

// The first shot sets playRocketSoundOnce, which silences further calls until something outside
// the manager clears it.
TEST_F(SoundManagerTest, RocketSoundPlaysOncePerUsableButton) {
    SoundManager& sound = load();
    sound.SetRocketFiredSound(true);
    auto plays = sound.rocketFireSound->play_count();
    sound.SetRocketFiredSound(true);
    EXPECT_EQ(sound.rocketFireSound->play_count(), plays);
    sound.playRocketSoundOnce = false;  // the HUD made the button usable again
    sound.SetRocketFiredSound(true);
    EXPECT_EQ(sound.rocketFireSound->play_count(), plays + 1);
}

// levelCompleted makes the call do nothing in either direction: a playing sound is not stopped,
// and a silent one is not started.
TEST_F(SoundManagerTest, MinigunSoundIsFrozenOnceTheLevelIsOver) {
    SoundManager& sound = load();
    sound.SetMiniGunFiredSound(true);
    auto plays = sound.miniGunFireSound->play_count();
    sound.SetMiniGunFiredSound(true);  // already playing: no restart
    EXPECT_EQ(sound.miniGunFireSound->play_count(), plays);
    sound.levelCompleted = true;
    sound.SetMiniGunFiredSound(false);
    EXPECT_TRUE(sound.miniGunFireSound->is_playing());
    sound.levelCompleted = false;
    sound.SetMiniGunFiredSound(false);
    EXPECT_FALSE(sound.miniGunFireSound->is_playing());
    sound.levelCompleted = true;
    sound.SetMiniGunFiredSound(true);
    EXPECT_FALSE(sound.miniGunFireSound->is_playing());
}

// One-shots overlap, so the count grows with each call instead of the sound restarting. With
// effects at 0.8 the volume is 0.8 / 3, about 0.267. A dead player or an effects volume of 0
// starts no shot at all, and the count stays at 2.
TEST_F(SoundManagerTest, EnemyShotsOverlapAtAThirdOfTheEffectsAndFallSilentAfterDeath) {
    SoundManager& sound = load();
    sound.PlayEnemyFireSound();
    sound.PlayEnemyFireSound();
    EXPECT_EQ(sound.enemyFireSound->one_shot_count(), 2u);
    EXPECT_NEAR(sound.enemyFireSound->volume(), 0.8f / 3.0f, 1e-6);
    // The pitch is only held to a range, from 0.86 to 1.
    EXPECT_GE(sound.enemyFireSound->pitch(), 0.86f);
    EXPECT_LE(sound.enemyFireSound->pitch(), 1.0f);
    sound.playerDied = true;
    sound.PlayEnemyFireSound();
    EXPECT_EQ(sound.enemyFireSound->one_shot_count(), 2u);
    sound.playerDied = false;
    sound.soundValueChanged(0.0f);
    sound.PlayEnemyFireSound();
    EXPECT_EQ(sound.enemyFireSound->one_shot_count(), 2u);
}

// All three flags are raised on the old manager, so one carried over into the new manager would
// show.
TEST_F(SoundManagerTest, ReloadRegistersTheNewManagerWithClearFlags) {
    SoundManager& first = load();
    first.playerDied = first.levelCompleted = first.playRocketSoundOnce = true;
    // Taken before the reload, because `first` itself may not be touched once its scene is gone.
    engine::Ref<SoundManager> old(first);
    SoundManager& second = load();
    EXPECT_FALSE(old.alive());
    EXPECT_FALSE(second.playerDied || second.levelCompleted || second.playRocketSoundOnce);
}

class ShakeCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine_.register_scene("S", [](engine::Scene& s) {
            s.create_object("Camera").add_component<ShakeCamera>();
        });
        engine_.load_scene_now("S");
        shake_ = engine_.scene()->find("Camera")->get_component<ShakeCamera>();
    }
    // Counts frames until the shake ends by itself. The cap of 1000 turns an endless shake into a
    // failed comparison instead of a hung test.
    int frames_until_still() {
        int frames = 0;
        while (shake_->isShakeRunning && frames < 1000) {
            engine_.frame(1 / 60.0f);
            ++frames;
        }
        return frames;
    }

    engine::Engine engine_;
    ShakeCamera* shake_ = nullptr;
};

// DoShake moves the camera at once, before a frame has run, and remembers in OriginalPos where the
// camera stood.
TEST_F(ShakeCameraTest, LandingShakeLastsTenFrames) {
    shake_->shakeIntensity = 0.2f;
    shake_->transform().set_position({1, 2, 3});
    shake_->DoShake();
    EXPECT_TRUE(shake_->isShakeRunning);
    EXPECT_NE(shake_->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(frames_until_still(), 10);
    EXPECT_EQ(shake_->OriginalPos, glm::vec3(1, 2, 3));
}

// Five frames are spent before the second call and five remain after it, ten in all, so the
// running shake was not lengthened. Only its centre moves, to where the camera stands at that
// call.
TEST_F(ShakeCameraTest, SecondShakeDoesNotRestartButMovesTheCentre) {
    shake_->shakeIntensity = 0.2f;
    shake_->DoShake();
    for (int i = 0; i < 5; ++i) engine_.frame(1 / 60.0f);
    shake_->transform().set_position({5, 0, 0});
    shake_->DoShake();
    EXPECT_EQ(shake_->OriginalPos, glm::vec3(5, 0, 0));
    EXPECT_EQ(frames_until_still(), 5);
    // The camera may end slightly off the centre, but by no more than the intensity the shake
    // began with.
    EXPECT_LE(glm::length(shake_->transform().position() - glm::vec3(5, 0, 0)), 0.2f);
}

// Switching the object off cuts the shake short. Were isShakeRunning left set, the next DoShake
// would take the shake as still running and start nothing.
TEST_F(ShakeCameraTest, AShakeCutShortDoesNotBlockTheNextOne) {
    shake_->DoShake();
    shake_->game_object().set_active(false);
    shake_->game_object().set_active(true);
    EXPECT_FALSE(shake_->isShakeRunning);
    shake_->shakeIntensity = 0.2f;
    shake_->DoShake();
    EXPECT_EQ(frames_until_still(), 10);
}

}  // namespace
}  // namespace velmaro
