#pragma once
// The product of two 4×4 matrices, element for element in glm's own order
// ((a0 b0 + a1 b1) + a2 b2) + a3 b3, so the results are glm's to the bit. Written out because
// the compiler may leave glm's operator a call passing its vectors through memory, and the
// linker may then pick such a copy for the whole game: placing things is on every frame's path.

#include <glm/mat4x4.hpp>

namespace engine {

inline glm::mat4 matrix_product(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 r;
    for (int c = 0; c < 4; ++c) {
        const float b0 = b[c][0], b1 = b[c][1], b2 = b[c][2], b3 = b[c][3];
        for (int row = 0; row < 4; ++row)
            r[c][row] = ((a[0][row] * b0 + a[1][row] * b1) + a[2][row] * b2) + a[3][row] * b3;
    }
    return r;
}

}  // namespace engine
