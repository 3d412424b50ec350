/*
 * Draws bounded integers, floats over a closed range and points in the unit ball from one engine.
 */
#include "engine/core/Random.hpp"

#include <glm/geometric.hpp>

namespace engine {

int Random::range(int min_inclusive, int max_exclusive) {
    // An empty or reversed range gives its minimum and uses up no draw.
    if (max_exclusive <= min_inclusive) return min_inclusive;
    std::uniform_int_distribution<int> pick(min_inclusive, max_exclusive - 1);
    return pick(engine_);
}

float Random::range(float min_inclusive, float max_inclusive) {
    if (max_inclusive <= min_inclusive) return min_inclusive;
    // The closed range: draw on 2^24 steps so both ends can come up.
    std::uniform_int_distribution<std::uint32_t> step(0, 1u << 24);
    // Step 0 gives t = 0 and step 2^24 gives t = 1, both exact in float.
    float t = static_cast<float>(step(engine_)) / static_cast<float>(1u << 24);
    return min_inclusive + (max_inclusive - min_inclusive) * t;
}

glm::vec3 Random::inside_unit_sphere() {
    for (;;) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
