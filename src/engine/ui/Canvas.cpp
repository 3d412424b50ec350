/*
 * Turns screen size into a scale by mixing the width and height ratios as logarithms: 2560x720
 * against 1280x720 at match 0.5 gives 2^0.5, about 1.41.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::scale_for(glm::vec2 screen_size, glm::vec2 reference_size, float match) {
    if (!(screen_size.x > 0.0f && screen_size.y > 0.0f && reference_size.x > 0.0f &&
          reference_size.y > 0.0f)) {
        return 1.0f;  // no screen yet (headless): reference pixels are screen pixels
    }
    float m = std::clamp(std::isnan(match) ? 0.5f : match, 0.0f, 1.0f);
    float log_w = std::log2(screen_size.x / reference_size.x);
    float log_h = std::log2(screen_size.y / reference_size.y);
    return std::exp2(log_w + (log_h - log_w) * m);
}

}  // namespace engine
