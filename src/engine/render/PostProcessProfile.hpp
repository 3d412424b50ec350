#pragma once
// Screen effects applied after a camera draws; the front-end reads the profile on the
// current camera's object. Chromatic aberration splits the colours toward the edges (the
// boost's speed effect).

#include <algorithm>
#include <cmath>

#include "engine/core/Component.hpp"

namespace engine {

class PostProcessProfile : public Component {
public:
    bool chromatic_aberration = false;
    float chromatic_aberration_intensity() const { return intensity_; }
    void set_chromatic_aberration_intensity(float v) {
        intensity_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    }

    // Whether the effects show: enabled on an active object, with the effect switched on.
    bool chromatic_aberration_shown() const {
        return chromatic_aberration && intensity_ > 0.0f && is_active_and_enabled();
    }

private:
    float intensity_ = 1.0f;
};

}  // namespace engine
