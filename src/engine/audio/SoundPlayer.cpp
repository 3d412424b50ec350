/*
 * Stores the main clip's place as an anchor, a clock time paired with a position, and works out
 * the present position and state from it on demand. Changes to pitch, loop or position first
 * settle() a clip that has run out; a playing clip is then anchored again, so the time before the
 * change keeps its old rate. Counters tell a backend what changed, while one-shots wait in their
 * own queue.
 */
#include "engine/audio/SoundPlayer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {

namespace {
// std::clamp hands NaN back unchanged, because comparisons with it are false, so NaN becomes 0
// first.
float clamp_or_zero(float v, float hi) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, hi); }
}  // namespace

double SoundPlayer::clip_length() const { return clip_ ? clip_->length() : 0.0; }

// Anchored at 2 s when the clock read 10, with pitch 1.5, it gives 5 s at clock 12. A looping clip
// runs past its length here; time() wraps it.
double SoundPlayer::raw_position() const {
    if (state_ != State::playing) return anchor_position_;
    return anchor_position_ + (Time::unscaled_time() - anchor_time_) * pitch_;
}

SoundPlayer::State SoundPlayer::state() const {
    if (state_ != State::playing) return state_;
    double length = clip_length();
    // Applies to looping clips too, which keeps time() from calling fmod with a zero length.
    if (length <= 0.0) return State::stopped;
    return loop_ || raw_position() < length ? State::playing : State::stopped;
}

float SoundPlayer::time() const {
    State now = state();
    if (now == State::stopped) return 0.0f;
    double p = raw_position();
    double length = clip_length();
    return static_cast<float>(loop_ ? std::fmod(p, length) : std::min(p, length));
}

void SoundPlayer::reanchor(double position) {
    anchor_position_ = position;
    anchor_time_ = Time::unscaled_time();
    ++serial_;
}

// state() only reports the end and leaves state_ at playing. Without this step, set_loop(true)
// after the end would bring the clip back to life from its old anchor.
void SoundPlayer::settle() {
    if (state_ == State::playing && state() == State::stopped) {
        state_ = State::stopped;
        anchor_position_ = 0.0;
    }
}

void SoundPlayer::set_clip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    stop();
    clip_ = std::move(clip);
}

void SoundPlayer::set_volume(float volume) { volume_ = clamp_or_zero(volume, 1.0f); }

void SoundPlayer::set_pitch(float pitch) {
    float next = clamp_or_zero(pitch, kMaxPitch);
    if (next == pitch_) return;
    settle();
    // The part heard so far stays; only what follows runs at the new rate.
    double at = time();
    pitch_ = next;
    if (state_ == State::playing) reanchor(at);
    if (state_ == State::paused) ++serial_;
}

void SoundPlayer::set_loop(bool loop) {
    if (loop == loop_) return;
    settle();
    // Read under the old setting: a looping 4 s clip at raw position 10 is at 2 s, so after loop
    // is turned off it plays 2 s more at pitch 1 instead of counting as over.
    double at = time();
    loop_ = loop;
    if (state_ == State::playing) reanchor(at);
    if (state_ == State::paused) ++serial_;
}

bool SoundPlayer::can_play(const char* what) const {
    if (is_active_and_enabled()) return true;
    Log::write(std::string("SoundPlayer: ") + what + " on " + game_object().path() +
               ", which is inactive or disabled");
    return false;
}

void SoundPlayer::play() {
    if (!clip_) {
        Log::write("SoundPlayer: play on " + game_object().path() + ", which has no clip");
        return;
    }
    if (!can_play("play")) return;
    clip_->prepare();
    state_ = State::playing;
    ++play_count_;
    reanchor(0.0);
}

void SoundPlayer::pause() {
    settle();
    if (state_ != State::playing) return;
    // Must come before state_ changes, since raw_position() follows the clock only while playing.
    anchor_position_ = time();
    state_ = State::paused;
    ++serial_;
}

void SoundPlayer::unpause() {
    settle();
    if (state_ != State::paused || !can_play("unpause")) return;
    state_ = State::playing;
    reanchor(anchor_position_);
}

void SoundPlayer::stop() {
    settle();
    if (state_ != State::stopped) ++serial_;
    state_ = State::stopped;
    anchor_position_ = 0.0;
    one_shots_.clear();
    // Counted even when the main clip was already stopped, because one-shots may still be
    // sounding.
    ++stop_count_;
}

void SoundPlayer::set_time(float seconds) {
    settle();
    if (state_ == State::stopped || std::isnan(seconds)) return;
    // A playing clip that does not loop counts as stopped at once when moved to its full length.
    double at = std::clamp(static_cast<double>(seconds), 0.0, clip_length());
    if (state_ == State::playing) {
        reanchor(at);
    } else {
        anchor_position_ = at;
        ++serial_;
    }
}

void SoundPlayer::play_one_shot(std::shared_ptr<const AudioClip> clip, float volume_scale) {
    if (!clip) clip = clip_;
    if (!clip) {
        Log::write("SoundPlayer: one-shot on " + game_object().path() + " without a clip");
        return;
    }
    if (!can_play("one-shot")) return;
    clip->prepare();
    float scale = std::isnan(volume_scale) ? 0.0f : std::max(volume_scale, 0.0f);
    if (one_shots_.size() >= kMaxQueuedOneShots) one_shots_.pop_front();
    // Volume and pitch are fixed at this moment; later changes to the player do not reach a queued
    // one-shot. Volume 0.5 with scale 3 is capped at 1.
    one_shots_.push_back({std::move(clip), std::min(volume_ * scale, 1.0f), pitch_});
    ++one_shot_count_;
}

std::vector<SoundPlayer::OneShot> SoundPlayer::take_one_shots() {
    std::vector<OneShot> out(std::make_move_iterator(one_shots_.begin()),
                             std::make_move_iterator(one_shots_.end()));
    one_shots_.clear();
    return out;
}

void SoundPlayer::on_enable() {
    if (play_on_awake && clip_) play();
}

}  // namespace engine
