#pragma once
// A seeded stream of random numbers that comes out the same on every build: the 64-bit
// Mersenne Twister is defined bit for bit, but the standard libraries' distributions are
// not, so the ranges and the normal deviate are drawn here from the engine's bits with
// nothing but exact integer steps and correctly rounded arithmetic (+ - * / and sqrt).
// Integer ranges exclude the maximum, float ranges include both ends.

#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) : engine_(seed) {}

    void seed(std::uint64_t value) { engine_.seed(value); }
    int range(int min_inclusive, int max_exclusive);
    float range(float min_inclusive, float max_inclusive);
    float value() { return range(0.0f, 1.0f); }
    glm::vec3 inside_unit_sphere();
    // A deviate of the standard normal distribution (mean 0, deviation 1).
    float normal();

    // The natural logarithm of a positive finite x from arithmetic alone, so that it does
    // not hang on the C library's std::log, which differs between libraries in the last bit.
    static double portable_log(double x);

private:
    // Uniform on [0, count), count > 0, without the bias of a plain modulo.
    std::uint32_t below(std::uint32_t count);
    // Uniform on [0, 1) with 53 bits.
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    std::mt19937_64 engine_;
};

}  // namespace engine
