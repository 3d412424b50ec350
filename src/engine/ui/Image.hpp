#pragma once
// A coloured (optionally textured) rectangle. A filled image draws only the fraction
// fill_amount() of itself, as HUD bars and cooldown overlays do; the amount always stays
// within 0 and 1.

#include <glm/vec4.hpp>
#include <string>

#include "engine/ui/Widget.hpp"

namespace engine {

enum class FillMethod {
    horizontal,  // grows from the left (from the right when reversed)
    vertical,    // grows from the bottom (from the top when reversed)
    radial,      // sweeps clockwise from the top (counter-clockwise when reversed)
};

class Image : public Widget {
public:
    Image() = default;
    explicit Image(glm::vec4 initial_color) : color(initial_color) {}

    glm::vec4 color{1.0f};  // alpha 0 is invisible
    std::string sprite;     // texture name; empty draws a plain rectangle
    bool preserve_aspect = false;

    bool filled = false;
    FillMethod fill_method = FillMethod::horizontal;
    bool fill_reversed = false;
    float fill_amount() const { return fill_; }
    // Below 0 stores 0, above 1 stores 1, NaN stores 0.
    void set_fill_amount(float amount);

private:
    float fill_ = 1.0f;
};

}  // namespace engine
