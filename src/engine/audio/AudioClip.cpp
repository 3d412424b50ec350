/*
 * Checks samples given directly, and fills deferred clips on first use. A deferred clip keeps its
 * factory in pending_ until make_now() runs it.
 */
#include "engine/audio/AudioClip.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
constexpr int kSilenceRate = 44100;  // of a clip whose factory failed
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)), samples_(std::move(samples)), sample_rate_(sample_rate) {
    // The messages use name_, as the parameter has already been moved from.
    if (sample_rate_ <= 0) {
        throw std::invalid_argument("AudioClip " + name_ + ": sample rate " +
                                    std::to_string(sample_rate_) + " is not positive");
    }
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        if (!std::isfinite(samples_[i])) {
            throw std::invalid_argument("AudioClip " + name_ + ": sample " + std::to_string(i) +
                                        " is not a finite number");
        }
    }
}

AudioClip::AudioClip(std::string name, std::function<AudioClip()> make)
    : name_(std::move(name)), sample_rate_(kSilenceRate), pending_(std::make_shared<Pending>()) {
    pending_->make = std::move(make);
}

void AudioClip::make_now() const {
    // Concurrent first users wait here until one has run the factory. A std::exception is caught
    // inside, so that failure counts as done and is not retried.
    std::call_once(pending_->once, [this] {
        try {
            AudioClip clip = pending_->make();
            samples_ = clip.samples();
            sample_rate_ = clip.sample_rate();
        } catch (const std::exception& e) {
            Log::write("Sound: the clip " + name_ + " could not be made and stays silent: " +
                       e.what());
        }
        // Frees whatever the factory captured, which is not needed again.
        pending_->make = nullptr;
        pending_->done = true;
    });
}

}  // namespace engine
