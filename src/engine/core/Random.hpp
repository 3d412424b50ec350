#pragma once
// The game's one seeded random source. Integer ranges exclude the maximum, float ranges
// include both ends.

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/RandomStream.hpp"

namespace engine {

class Random {
public:
    static void seed(std::uint64_t value) { stream_.seed(value); }
    static int range(int min_inclusive, int max_exclusive) {
        return stream_.range(min_inclusive, max_exclusive);
    }
    static float range(float min_inclusive, float max_inclusive) {
        return stream_.range(min_inclusive, max_inclusive);
    }
    static float value() { return stream_.value(); }
    static glm::vec3 inside_unit_sphere() { return stream_.inside_unit_sphere(); }

private:
    static inline RandomStream stream_{20261222};
};

}  // namespace engine
