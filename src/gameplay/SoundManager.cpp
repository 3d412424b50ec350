/*
 * Drives the sound players at two shared volumes. awake registers the instance and loads both
 * volumes from the preferences, and the two value-changed handlers write them back. One-off
 * effects go through play, music and on/off sounds through switched, which pauses when turned off.
 * The volume is set on a player each time it is started, so most players pick up a changed setting
 * at their next start. Minigun, rocket and enemy fire have rules of their own, steered by the
 * public flags.
 */
#include "gameplay/SoundManager.hpp"

#include "engine/core/Random.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "state/MyPlayerPrefs.hpp"

namespace velmaro {

void SoundManager::awake() {
    instance = engine::Ref<SoundManager>(*this);
    // The stored volumes replace the defaults here, each read with the range 0 to 1.
    musicValue =
        engine::Prefs::get_float_in(MyPlayerPrefs::musicValue, kDefaultMusicValue, 0.0f, 1.0f);
    soundValue =
        engine::Prefs::get_float_in(MyPlayerPrefs::fxValue, kDefaultSoundValue, 0.0f, 1.0f);
}

// Sets the volume before starting, so the sound never begins at the player's old level. An empty
// reference is skipped, as in pause and stop.
void SoundManager::play(const Player& player, float volume) {
    if (engine::SoundPlayer* p = player.get()) {
        p->set_volume(volume);
        p->play();
    }
}

void SoundManager::pause(const Player& player) {
    if (engine::SoundPlayer* p = player.get()) p->pause();
}

void SoundManager::stop(const Player& player) {
    if (engine::SoundPlayer* p = player.get()) p->stop();
}

void SoundManager::switched(const Player& player, bool on, float volume) {
    if (on) {
        play(player, volume);
    } else {
        pause(player);
    }
}

void SoundManager::musicValueChanged(float v) {
    // Stored as given, without clamping, so callers pass 0 to 1.
    musicValue = v;
    engine::Prefs::set_float(MyPlayerPrefs::musicValue, v);
    // Only mm hears the change at once; ss and gp take it when next switched on.
    if (engine::SoundPlayer* p = mm.get()) p->set_volume(v);
}

void SoundManager::soundValueChanged(float v) {
    soundValue = v;
    engine::Prefs::set_float(MyPlayerPrefs::fxValue, v);
}

void SoundManager::SetMainMenuMusic(bool on) { switched(mm, on, musicValue); }
void SoundManager::SetSelectionScreenMusic(bool on) { switched(ss, on, musicValue); }
void SoundManager::SetGp(bool on) { switched(gp, on, musicValue); }

void SoundManager::PlayButtonClickSound() { play(buttonClickSound, soundValue); }
void SoundManager::PlayBlastSound() { play(blastSound, soundValue); }
void SoundManager::PlayEnemyDieSound() { play(enemyDieSound, soundValue); }
void SoundManager::PlayStampSound() { play(stampSound, soundValue); }
void SoundManager::PlaycoinSound() { play(coinSound, soundValue); }
void SoundManager::PlayRobotDeathSound() { play(robotDeath, soundValue); }
void SoundManager::PlayCarCrashSound() { play(carCrash, soundValue); }
void SoundManager::PlayDialogueBoxSound() { play(dialogueBox, soundValue); }
void SoundManager::PlayLevelCompleteSound() { play(levelComplete, soundValue); }
void SoundManager::PlayLevelFailSound() { play(levelFail, soundValue); }
void SoundManager::PlayOuchSound() { play(ouch, soundValue); }
void SoundManager::PlayFlyTakeOffSound() { play(flyTakeOff, soundValue); }
void SoundManager::PlayClaimRewardSound() { play(claimReward, soundValue); }
void SoundManager::PlayScrollSound() { play(scrollSound, soundValue); }

void SoundManager::SetMiniGunFiredSound(bool on) {
    // Once the level is over the minigun stays as it is, whatever the gun asks.
    if (levelCompleted) return;
    engine::SoundPlayer* p = miniGunFireSound.get();
    if (p == nullptr) return;
    // Off stops rather than pauses. On starts the sound only if it is not already playing, so a
    // gun that asks repeatedly leaves it running.
    if (!on) {
        p->stop();
    } else if (!p->is_playing()) {
        play(miniGunFireSound, soundValue);
    }
}

void SoundManager::SetRocketFiredSound(bool on) {
    if (!on) {
        stop(rocketFireSound);
        return;
    }
    // The flag latches on the first request and off does not clear it, so further requests stay
    // silent until other code resets it.
    if (playRocketSoundOnce) return;
    playRocketSoundOnce = true;
    play(rocketFireSound, soundValue);
}

void SoundManager::SetIgnitionFailureSound(bool on) { switched(ignitionFailure, on, soundValue); }
void SoundManager::SetCarEngineSound(bool on) { switched(carEngine, on, soundValue); }
void SoundManager::PlayWarningBeepSound(bool on) { switched(warningBeep, on, musicValue); }
void SoundManager::PlaySparkSound(bool on) { switched(spark, on, musicValue); }
void SoundManager::PlayRobotOffSound(bool on) { switched(robotOff, on, musicValue); }

void SoundManager::PlayEnemyFireSound() {
    if (playerDied) return;
    engine::SoundPlayer* p = enemyFireSound.get();
    if (p == nullptr) return;
    // A third of the effects volume: at 0.8 this gives about 0.27. The random pitch keeps repeated
    // shots from sounding identical, and at zero volume no shot is played.
    p->set_volume(soundValue / 3.0f);
    p->set_pitch(engine::Random::range(0.86f, 1.0f));
    if (p->volume() > 0.0f) p->play_one_shot(nullptr, 0.2f);
}

}  // namespace velmaro
