#pragma once
// Named clips played one at a time on scaled game time. A clip has a length, a speed and
// events at clip times; an event calls its operation when playback crosses its time, the
// clip's end included, once per play (once per pass for a looping clip). play() always
// starts from the beginning. A finished clip that does not loop holds its last pose: it
// stays the current clip at its end time, no longer playing. The pose itself is the
// front-end's, picked by clip name and time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

class AnimationPlayer : public Component {
public:
    struct Event {
        float time;
        std::string name;  // the operation it calls, "Class.Operation"
        std::function<void()> call;
    };

    struct Clip {
        std::string name;
        float length = 0.0f;
        float speed = 1.0f;
        bool loop = false;
        std::vector<Event> events;  // by time; equal times in the order added
    };

    // Playing the default clip whenever the player is enabled (an attention animation).
    std::string default_clip;
    bool play_automatically = false;

    // Throws std::invalid_argument for a taken name, a negative length, or a looping clip
    // of length 0.
    void add_clip(std::string name, float length, bool loop = false, float speed = 1.0f);
    // An event at `time` seconds into the clip (0..length).
    void add_event(std::string_view clip, float time, std::string name, std::function<void()> call);
    // Speeds are 0 or more; 0 holds the clip where it is.
    void set_speed(std::string_view clip, float speed);
    const Clip* clip(std::string_view name) const;
    // In the order added.
    std::vector<const Clip*> clips() const;

    // Restarts `name`; false (with a log line) for an unknown clip or an inactive player.
    bool play(std::string_view name);
    void stop();
    // Stops only if `name` is the clip playing.
    void stop(std::string_view name);
    bool is_playing() const { return playing_; }
    bool is_playing(std::string_view name) const;
    // The clip playing or last played (empty after stop()).
    const std::string& current_clip() const;
    float time() const { return time_; }
    float normalized_time() const;
    std::uint64_t play_count() const { return play_count_; }

    void on_enable() override;
    void update() override;
    void on_disable() override { stop(); }

private:
    Clip& must_find(std::string_view name, const char* what);

    // Wraps past this many loops in one frame are skipped without firing their events.
    static constexpr int kMaxWrapsPerFrame = 64;

    std::vector<std::unique_ptr<Clip>> clips_;
    const Clip* current_ = nullptr;
    float time_ = 0.0f;
    std::size_t next_event_ = 0;
    bool playing_ = false;
    std::uint64_t play_count_ = 0;
};

}  // namespace engine
