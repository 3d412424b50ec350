/*
 * Answers where a ground enemy may walk, from a square grid of streets centred on the world origin
 * plus an optional test for open ground. Each wider query builds on the narrower one: a line is
 * clear if its samples can be walked, and a point can be walked if it is on a street or the
 * open-ground test allows it.
 */
#include "platform/EnemyAi.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace platform {

namespace {
// Distance from a coordinate to the nearest street centre line.
float off_line(float coordinate, float origin, float spacing) {
    const float offset = std::fmod(coordinate - origin, spacing);
    // fmod keeps the sign: with spacing 40, an offset of -30 wraps to 10, and the nearest line is
    // 10 away.
    const float wrapped = offset < 0.0f ? offset + spacing : offset;
    return std::min(wrapped, spacing - wrapped);
}
}  // namespace

bool StreetMap::on_street(float x, float z) const {
    // Without a grid every point counts as street.
    if (block_size <= 0.0f) return true;
    const float half = size / 2.0f + street_width / 2.0f;
    if (std::abs(x) > half || std::abs(z) > half) return false;
    const float origin = -size / 2.0f;
    return off_line(x, origin, block_size) <= street_width / 2.0f ||
           off_line(z, origin, block_size) <= street_width / 2.0f;
}

bool StreetMap::can_walk(float x, float z) const {
    if (on_street(x, z)) return true;
    return walkable && walkable(x, z);
}

bool StreetMap::clear_line(const glm::vec3& from, const glm::vec3& to) const {
    glm::vec3 d = to - from;
    d.y = 0.0f;
    const float length = glm::length(d);
    // Rounded up, so samples are at most a metre apart: 2.5 m gives 3 steps and 4 samples, both
    // ends included.
    const int steps = static_cast<int>(std::ceil(length));
    for (int i = 0; i <= steps; ++i) {
        const float t = steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
        if (!can_walk(from.x + d.x * t, from.z + d.z * t)) return false;
    }
    return true;
}

int StreetMap::lines() const {
    return block_size > 0.0f ? static_cast<int>(std::lround(size / block_size)) + 1 : 1;
}

float StreetMap::line_at(int index) const {
    return -size / 2.0f + static_cast<float>(index) * block_size;
}

}  // namespace platform
