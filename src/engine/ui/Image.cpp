/*
 * Stores the fill fraction, testing NaN first because std::clamp would return it.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::set_fill_amount(float amount) {
    fill_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
