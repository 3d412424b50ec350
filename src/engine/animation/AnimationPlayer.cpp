/*
 * Advances one current clip at a time and calls its events as the playhead passes them. play()
 * picks a clip and rewinds; update() then moves time_ forward and walks the clip's time-sorted
 * events through next_event_, the index of the first one not yet fired in this pass. Event calls
 * run inside update() and may re-enter the player, so after each one update() checks whether its
 * view of the state still holds. Setup mistakes throw, while playing an unknown clip only logs and
 * returns false.
 */
#include "engine/animation/AnimationPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {

namespace {
// current_clip() returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoClip;

void check_speed(float speed, std::string_view clip) {
    // Written as a negated >= so that NaN, which fails every comparison, is refused too.
    if (!(speed >= 0.0f) || !std::isfinite(speed)) {
        throw std::invalid_argument("AnimationPlayer: speed " + std::to_string(speed) +
                                    " of clip " + std::string(clip) + " is not 0 or more");
    }
}
}  // namespace

void AnimationPlayer::add_clip(std::string name, float length, bool loop, float speed) {
    if (clip(name) != nullptr) {
        throw std::invalid_argument("AnimationPlayer: clip " + name + " is added twice");
    }
    // update() would never leave its wrap loop for a looping clip of length 0: subtracting 0
    // brings the target no nearer to an end.
    if (!(length >= 0.0f) || !std::isfinite(length) || (loop && length == 0.0f)) {
        throw std::invalid_argument("AnimationPlayer: clip " + name + " has length " +
                                    std::to_string(length) +
                                    (loop ? " (a looping clip needs more than 0)" : ""));
    }
    check_speed(speed, name);
    auto c = std::make_unique<Clip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    c->speed = speed;
    // Clips are held by pointer so that current_ and the pointers given out by clip() stay valid
    // when the vector grows.
    clips_.push_back(std::move(c));
}

AnimationPlayer::Clip& AnimationPlayer::must_find(std::string_view name, const char* what) {
    for (auto& c : clips_) {
        if (c->name == name) return *c;
    }
    throw std::invalid_argument(std::string("AnimationPlayer: ") + what + " for unknown clip " +
                                std::string(name));
}

void AnimationPlayer::add_event(std::string_view clip_name, float time, std::string name,
                                std::function<void()> call) {
    Clip& c = must_find(clip_name, "event");
    if (!(time >= 0.0f && time <= c.length)) {
        throw std::invalid_argument("AnimationPlayer: event " + name + " at " +
                                    std::to_string(time) + " s lies outside clip " + c.name +
                                    " (0.." + std::to_string(c.length) + " s)");
    }
    if (!call) throw std::invalid_argument("AnimationPlayer: event " + name + " has no call");
    // upper_bound finds the place after events of equal time: a second event at 0.5 s goes behind
    // the first.
    auto at = std::upper_bound(c.events.begin(), c.events.end(), time,
                               [](float t, const Event& e) { return t < e.time; });
    std::size_t index = static_cast<std::size_t>(at - c.events.begin());
    c.events.insert(at, {time, std::move(name), std::move(call)});
    // An event slotted in before the playhead of the running pass has been passed already.
    if (current_ == &c && index < next_event_) ++next_event_;
}

void AnimationPlayer::set_speed(std::string_view clip_name, float speed) {
    check_speed(speed, clip_name);
    must_find(clip_name, "speed").speed = speed;
}

const AnimationPlayer::Clip* AnimationPlayer::clip(std::string_view name) const {
    for (const auto& c : clips_) {
        if (c->name == name) return c.get();
    }
    return nullptr;
}

std::vector<const AnimationPlayer::Clip*> AnimationPlayer::clips() const {
    std::vector<const Clip*> out;
    out.reserve(clips_.size());
    for (const auto& c : clips_) out.push_back(c.get());
    return out;
}

bool AnimationPlayer::play(std::string_view name) {
    const Clip* c = clip(name);
    if (c == nullptr) {
        Log::write("AnimationPlayer: " + game_object().path() + " has no clip " +
                   std::string(name));
        return false;
    }
    // Both refusals come before any state changes, so a failed play() leaves the current clip
    // running.
    if (!is_active_and_enabled()) {
        Log::write("AnimationPlayer: play " + std::string(name) + " on " + game_object().path() +
                   ", which is inactive or disabled");
        return false;
    }
    current_ = c;
    time_ = 0.0f;
    // An event at time 0 is not called here but in the next update(), even at speed 0.
    next_event_ = 0;
    playing_ = true;
    ++play_count_;
    return true;
}

void AnimationPlayer::stop() {
    current_ = nullptr;
    time_ = 0.0f;
    next_event_ = 0;
    playing_ = false;
}

void AnimationPlayer::stop(std::string_view name) {
    // A finished clip that holds its last pose does not count as playing, so it stays current.
    if (is_playing(name)) stop();
}

bool AnimationPlayer::is_playing(std::string_view name) const {
    return playing_ && current_ != nullptr && current_->name == name;
}

const std::string& AnimationPlayer::current_clip() const {
    return current_ ? current_->name : kNoClip;
}

float AnimationPlayer::normalized_time() const {
    return current_ && current_->length > 0.0f ? time_ / current_->length : 0.0f;
}

void AnimationPlayer::on_enable() {
    if (play_automatically && !default_clip.empty()) play(default_clip);
}

void AnimationPlayer::update() {
    if (!playing_ || current_ == nullptr) return;
    const Clip& c = *current_;
    float target = time_ + Time::delta_time() * c.speed;
    // Each round plays up to the clip's end or the target. With length 1.0, time 0.9 and a step of
    // 0.3, the target is 1.2: the first round fires events up to 1.0, the second those up to about
    // 0.2.
    for (int wraps = 0;; ++wraps) {
        float limit = std::min(target, c.length);
        while (next_event_ < c.events.size() && c.events[next_event_].time <= limit) {
            const Event& e = c.events[next_event_++];
            // Lets the called operation read the event's own time from time().
            time_ = e.time;
            // An event may replay, stop, deactivate or reload: stop at once when it has.
            Ref<AnimationPlayer> self(*this);
            // play() counts up even when it restarts the same clip, which comparing current_ would
            // miss.
            const std::uint64_t play = play_count_;
            auto call = e.call;  // the event list may grow during the call
            call();
            if (!self.alive() || play_count_ != play || !playing_) return;
        }
        if (target < c.length) {
            time_ = target;
            return;
        }
        if (!c.loop) {
            time_ = c.length;
            playing_ = false;
            return;
        }
        target -= c.length;
        next_event_ = 0;
        // fmod drops the remaining whole loops at once, keeping the position within the clip but
        // bounding the work of a huge step or a tiny clip.
        if (wraps >= kMaxWrapsPerFrame) target = std::fmod(target, c.length);
    }
}

}  // namespace engine
