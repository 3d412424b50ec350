/*
 * Takes over the name and samples and checks them once in the constructor, so that length() has a
 * positive rate to divide by.
 */
#include "engine/AudioClip.hpp"

#include <cmath>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)), samples_(std::move(samples)), sample_rate_(sample_rate) {
    if (sample_rate_ <= 0) {
        throw std::invalid_argument("AudioClip " + name_ + ": sample rate " +
                                    std::to_string(sample_rate_) + " is not positive");
    }
    // An empty vector passes the check and makes a clip of length 0.
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        if (!std::isfinite(samples_[i])) {
            throw std::invalid_argument("AudioClip " + name_ + ": sample " + std::to_string(i) +
                                        " is not a finite number");
        }
    }
}

}  // namespace engine
