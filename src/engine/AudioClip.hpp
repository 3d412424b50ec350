#pragma once
// Mono sound in memory: float samples in -1..1 at a sample rate. Immutable once made and
// shared between players as std::shared_ptr<const AudioClip>.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Throws std::invalid_argument for a rate that is not positive or a sample that is not
    // a finite number.
    AudioClip(std::string name, std::vector<float> samples, int sample_rate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sample_rate() const { return sample_rate_; }
    std::size_t frame_count() const { return samples_.size(); }
    float length() const {
        return static_cast<float>(static_cast<double>(samples_.size()) / sample_rate_);
    }

private:
    std::string name_;
    std::vector<float> samples_;
    int sample_rate_;
};

}  // namespace engine
