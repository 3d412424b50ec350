/*
 * Declares the volumes, the players and the calls that join them. The players are references
 * filled in from outside, and an empty one makes its call do nothing. Two of the flags, playerDied
 * and levelCompleted, are read here but not written, so the code that ends a level or a life has
 * to set them.
 */
#pragma once
// Plays the game's three music tracks and its named effects and keeps the two volume
// settings. Every other part of the game plays sound only through the registered instance.

#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class SoundManager : public engine::Component {
public:
    using Player = engine::Ref<engine::SoundPlayer>;

    // The most recently created sound manager.
    static inline engine::Ref<SoundManager> instance;

    // Fallbacks for the preference reads in awake, and the volumes in force before it runs.
    static constexpr float kDefaultMusicValue = 0.6f;
    static constexpr float kDefaultSoundValue = 0.8f;

    float musicValue = kDefaultMusicValue;
    float soundValue = kDefaultSoundValue;

    // Music tracks, played at musicValue.
    Player gp, mm, ss;
    Player buttonClickSound, blastSound, enemyDieSound, stampSound, coinSound, robotDeath,
        carCrash, dialogueBox, levelComplete, levelFail, ouch, flyTakeOff, claimReward,
        scrollSound;
    // Sounds that are turned on and off by a bool rather than fired once.
    Player miniGunFireSound, rocketFireSound, ignitionFailure, carEngine, warningBeep, spark,
        robotOff;
    Player enemyFireSound;

    // Silences enemy fire while set.
    bool playerDied = false;
    bool levelCompleted = false;
    // Set by the first rocket request; blocks later ones.
    bool playRocketSoundOnce = false;

    void awake() override;

    void musicValueChanged(float v);
    void soundValueChanged(float v);
    void SetMainMenuMusic(bool on);
    void SetSelectionScreenMusic(bool on);
    void SetGp(bool on);

    void PlayButtonClickSound();
    void PlayBlastSound();
    void PlayEnemyDieSound();
    void PlayStampSound();
    void PlaycoinSound();
    void PlayRobotDeathSound();
    void PlayCarCrashSound();
    void PlayDialogueBoxSound();
    void PlayLevelCompleteSound();
    void PlayLevelFailSound();
    void PlayOuchSound();
    void PlayFlyTakeOffSound();
    void PlayClaimRewardSound();
    void PlayScrollSound();

    void SetMiniGunFiredSound(bool on);
    void SetRocketFiredSound(bool on);
    void SetIgnitionFailureSound(bool on);
    void SetCarEngineSound(bool on);
    void PlayWarningBeepSound(bool on);
    void PlaySparkSound(bool on);
    void PlayRobotOffSound(bool on);

    void PlayEnemyFireSound();

private:
    static void play(const Player& player, float volume);
    static void pause(const Player& player);
    static void stop(const Player& player);
    // Starts the player at the volume when on; pauses it, without touching its volume, when off.
    static void switched(const Player& player, bool on, float volume);
};

}  // namespace velmaro
