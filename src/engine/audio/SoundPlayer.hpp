#pragma once
// Plays one clip. The playing state is worked out from the unscaled clock when asked, so a
// player costs nothing per frame: a clip that does not loop stops being "playing" once
// length / pitch seconds have passed since it started. One-shots overlap the main clip and
// each other; they are queued for the sound backend to drain and counted for tests.
// Sound follows real time: the game's time scale does not slow it.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class SoundPlayer : public Component {
public:
    enum class State { stopped, playing, paused };

    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float volume;  // the player's volume times the one-shot's scale
        float pitch;
    };

    static constexpr float kMaxPitch = 3.0f;
    // Beyond this the oldest undrained one-shots are dropped (a headless run has no backend).
    static constexpr std::size_t kMaxQueuedOneShots = 64;

    SoundPlayer() = default;
    explicit SoundPlayer(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

    // Starts the clip whenever the player is enabled (its object activated).
    bool play_on_awake = false;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the player.
    void set_clip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return volume_; }
    void set_volume(float volume);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void set_pitch(float pitch);  // clamped to 0..kMaxPitch; 0 holds the position
    bool loop() const { return loop_; }
    void set_loop(bool loop);

    // From the beginning, also when already playing. Needs a clip and an active, enabled
    // player; otherwise it logs why and nothing plays.
    void play();
    // Keeps the position; unpause() goes on from it.
    void pause();
    void unpause();
    // Also silences the player's one-shots still sounding.
    void stop();
    bool is_playing() const { return state() == State::playing; }
    State state() const;
    // Seconds into the clip.
    float time() const;
    // Moves a playing or paused clip to `seconds` (clamped to the clip).
    void set_time(float seconds);

    // Plays `clip` (or this player's own clip when null) over whatever sounds already.
    void play_one_shot(std::shared_ptr<const AudioClip> clip, float volume_scale = 1.0f);
    std::vector<OneShot> take_one_shots();
    const std::deque<OneShot>& queued_one_shots() const { return one_shots_; }
    std::uint64_t one_shot_count() const { return one_shot_count_; }

    // What a backend watches. play_count changes: start the main voice from time().
    // stop_count changes: silence the main voice and the one-shots. serial changes: bring
    // the main voice in line with state(), time(), pitch() and loop(). Volume is read live.
    std::uint64_t play_count() const { return play_count_; }
    std::uint64_t stop_count() const { return stop_count_; }
    std::uint64_t serial() const { return serial_; }

    void on_enable() override;
    // An inactive player is silent.
    void on_disable() override { stop(); }

private:
    double clip_length() const;
    // Unwrapped seconds into the clip at the clock's now.
    double raw_position() const;
    void reanchor(double position);
    // A clip that has run out becomes stopped for good before the state changes again.
    void settle();
    bool can_play(const char* what) const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    State state_ = State::stopped;
    double anchor_time_ = 0.0;      // unscaled time at which the clip was at anchor_position_
    double anchor_position_ = 0.0;  // seconds into the clip
    std::deque<OneShot> one_shots_;
    std::uint64_t one_shot_count_ = 0;
    std::uint64_t play_count_ = 0;
    std::uint64_t stop_count_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace engine
