#pragma once
// The IMA ADPCM codec of one channel: each 16-bit sample becomes a 4-bit step from the one
// before, its size adapting to the signal. Encoder and decoder keep the same state, so an
// encoder that decodes what it emits never drifts from what a player will hear.

#include <cstdint>
#include <span>

namespace engine {

class ImaAdpcm {
public:
    static constexpr int kMaxStepIndex = 88;

    ImaAdpcm() = default;
    ImaAdpcm(std::int16_t predictor, int step_index) : predictor_(predictor), index_(step_index) {}

    // The nibble nearest `sample` from here, after which the state is as decode(nibble) leaves it.
    std::uint8_t encode(std::int16_t sample);
    // The nibble for coming[0] that, with the nearest ones for the next kLookahead samples,
    // strays least from all of them: it sees a jump coming and widens its step in time, where
    // the nearest nibble alone lags behind for several samples.
    static constexpr std::size_t kLookahead = 2;
    std::uint8_t encode_ahead(std::span<const std::int16_t> coming);
    std::int16_t decode(std::uint8_t nibble);

    // The smallest step index whose largest step reaches `difference`: where to start a
    // sound that does not begin in silence, instead of settling in over its first samples.
    static int step_index_for(int difference);

    std::int16_t predictor() const { return predictor_; }
    int step_index() const { return index_; }

private:
    std::int16_t predictor_ = 0;
    int index_ = 0;
};

}  // namespace engine
