#pragma once
// Mono sound in memory: float samples in -1..1 at a sample rate. Immutable once made and
// shared between players as std::shared_ptr<const AudioClip>. A deferred clip is made by its
// factory the first time anything asks for its samples or length (a sound about to play),
// so that building a scene costs nothing for the sounds it may never play.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Throws std::invalid_argument for a rate that is not positive or a sample that is not
    // a finite number.
    AudioClip(std::string name, std::vector<float> samples, int sample_rate);
    // Made by `make` on first use. A factory that fails leaves a silent clip and one log line.
    AudioClip(std::string name, std::function<AudioClip()> make);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const {
        ready();
        return samples_;
    }
    int sample_rate() const {
        ready();
        return sample_rate_;
    }
    std::size_t frame_count() const { return samples().size(); }
    float length() const {
        return static_cast<float>(static_cast<double>(samples().size()) / sample_rate());
    }
    // Makes a deferred clip now; players call it when they start one.
    void prepare() const { ready(); }
    // Whether the samples exist yet (always, unless deferred and never used).
    bool made() const { return pending_ == nullptr || pending_->done; }

private:
    struct Pending {
        std::once_flag once;
        std::function<AudioClip()> make;
        bool done = false;
    };
    void ready() const {
        if (pending_ != nullptr) make_now();
    }
    void make_now() const;

    std::string name_;
    mutable std::vector<float> samples_;
    mutable int sample_rate_;
    std::shared_ptr<Pending> pending_;
};

}  // namespace engine
