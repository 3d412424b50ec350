#include "engine/core/RandomStream.hpp"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

// Lemire's multiply-and-shift on the high 32 bits of a draw: the product's high word is the
// pick, and draws whose low word falls in the short first stretch are thrown back.
std::uint32_t RandomStream::below(std::uint32_t count) {
    std::uint64_t product = (engine_() >> 32) * static_cast<std::uint64_t>(count);
    auto low = static_cast<std::uint32_t>(product);
    if (low < count) {
        const std::uint32_t threshold = (0u - count) % count;
        while (low < threshold) {
            product = (engine_() >> 32) * static_cast<std::uint64_t>(count);
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int RandomStream::range(int min_inclusive, int max_exclusive) {
    if (max_exclusive <= min_inclusive) return min_inclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max_exclusive) -
                                                 static_cast<std::int64_t>(min_inclusive));
    return static_cast<int>(static_cast<std::int64_t>(min_inclusive) + below(span));
}

float RandomStream::range(float min_inclusive, float max_inclusive) {
    if (max_inclusive <= min_inclusive) return min_inclusive;
    // The closed range: draw on 2^24 steps so both ends can come up.
    constexpr std::uint32_t kSteps = 1u << 24;
    const float t = static_cast<float>(below(kSteps + 1)) / static_cast<float>(kSteps);
    return min_inclusive + (max_inclusive - min_inclusive) * t;
}

glm::vec3 RandomStream::inside_unit_sphere() {
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const float z = range(-1.0f, 1.0f);
        const glm::vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

// Marsaglia's polar method: a point drawn in the unit disc gives a deviate from its radius
// with one logarithm and one square root. The second deviate it could give is dropped, so
// the stream keeps no state beyond the engine's.
float RandomStream::normal() {
    for (;;) {
        const double u = 2.0 * unit() - 1.0;
        const double v = 2.0 * unit() - 1.0;
        const double s = u * u + v * v;
        if (s > 0.0 && s < 1.0) {
            return static_cast<float>(u * std::sqrt(-2.0 * portable_log(s) / s));
        }
    }
}

// x = m * 2^e with m in [sqrt(1/2), sqrt(2)), then log m = 2 atanh z, z = (m - 1) / (m + 1),
// by its odd series: |z| < 0.172, so twelve terms are below the last bit of a double.
double RandomStream::portable_log(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // exact
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --exponent;
    }
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double series = 0.0;
    for (int k = 23; k >= 1; k -= 2) series = 1.0 / k + z2 * series;
    constexpr double kLn2 = 0.69314718055994530942;
    return static_cast<double>(exponent) * kLn2 + 2.0 * z * series;
}

}  // namespace engine
