/*
 * Converts between 16-bit samples and 4-bit nibbles through a small state: the predicted sample
 * and an index into the step table. decode() is what moves this state on; encode() and
 * encode_ahead() choose a nibble and then decode it themselves. Samples must therefore go through
 * in order, from the same starting state on both sides.
 */
#include "engine/audio/ImaAdpcm.hpp"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

constexpr int kSteps[ImaAdpcm::kMaxStepIndex + 1] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the nibble without its sign: small moves shrink the step slowly, large ones widen it
// fast.
constexpr int kIndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

// For 100, step 50 reaches only 93 and step 55 reaches 103, so the index of 55 is returned.
int ImaAdpcm::step_index_for(int difference) {
    const int wanted = std::abs(difference);
    int index = 0;
    // A nibble reaches at most 15/8 of its step.
    while (index < kMaxStepIndex && kSteps[index] * 15 / 8 < wanted) ++index;
    return index;
}

std::int16_t ImaAdpcm::decode(std::uint8_t nibble) {
    const int step = kSteps[index_];
    // Nibble 7 at step 16 gives 2 + 4 + 8 + 16 = 30, the full 15/8 of the step.
    int difference = step >> 3;
    if (nibble & 1) difference += step >> 2;
    if (nibble & 2) difference += step >> 1;
    if (nibble & 4) difference += step;
    if (nibble & 8) difference = -difference;
    predictor_ = static_cast<std::int16_t>(std::clamp(predictor_ + difference, -32768, 32767));
    index_ = std::clamp(index_ + kIndexMoves[nibble & 7], 0, kMaxStepIndex);
    return predictor_;
}

std::uint8_t ImaAdpcm::encode(std::int16_t sample) {
    int step = kSteps[index_];
    int difference = sample - predictor_;
    std::uint8_t nibble = 0;
    if (difference < 0) {
        nibble = 8;
        difference = -difference;
    }
    // The decoder's three halvings of the step, read from the top.
    for (std::uint8_t bit = 4; bit != 0; bit >>= 1) {
        // With step 16 and a difference of 25, bits 4 and 2 are set, and decode() then moves by
        // 26.
        if (difference >= step) {
            nibble |= bit;
            difference -= step;
        }
        step >>= 1;
    }
    decode(nibble);
    return nibble;
}

std::uint8_t ImaAdpcm::encode_ahead(std::span<const std::int16_t> coming) {
    const auto squared = [](int a, int b) { return static_cast<std::int64_t>(a - b) * (a - b); };
    const std::size_t seen = std::min(coming.size(), kLookahead + 1);
    std::uint8_t best = 0;
    std::int64_t least = INT64_MAX;
    for (std::uint8_t nibble = 0; nibble < 16; ++nibble) {
        // Each nibble is tried on a copy, so the real state moves only once, at the end. `coming`
        // must hold at least one sample.
        ImaAdpcm trial = *this;
        std::int64_t error = squared(trial.decode(nibble), coming[0]);
        for (std::size_t k = 1; k < seen && error < least; ++k) {
            trial.encode(coming[k]);
            error += squared(trial.predictor(), coming[k]);
        }
        if (error < least) {
            least = error;
            best = nibble;
        }
    }
    decode(best);
    return best;
}

}  // namespace engine
