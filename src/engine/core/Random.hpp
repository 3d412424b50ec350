#pragma once
// The game's one seeded random source. Integer ranges exclude the maximum, float ranges
// include both ends.

#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    static void seed(std::uint64_t value) { engine_.seed(value); }
    static int range(int min_inclusive, int max_exclusive);
    static float range(float min_inclusive, float max_inclusive);
    static float value() { return range(0.0f, 1.0f); }
    static glm::vec3 inside_unit_sphere();

private:
    static inline std::mt19937_64 engine_{20261222};
};

}  // namespace engine
