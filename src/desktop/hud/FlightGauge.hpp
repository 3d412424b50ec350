#pragma once
// How long the robot's flight will last, written on its energy bar: the seconds the energy
// left holds at the rate flight drains it, counting down in the air and rising again as the
// bar refills on the ground. It only reads the HUD's bar and rate; the energy rules are the
// HUD's.

#include <glm/vec2.hpp>
#include <string>

#include "desktop/hud/UiPainter.hpp"
#include "engine/ui/Image.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class FlightGauge {
public:
    explicit FlightGauge(const UiPainter& painter) : painter_(painter) {}

    // "12 s of flight"; empty when flight drains nothing.
    static std::string label(float fill, float drain_per_second);

    // Writes the label on `bar` when it is the energy bar of the robot on show.
    void draw_on(ImDrawList* list, const engine::Image& bar, glm::vec2 window) const;

private:
    const UiPainter& painter_;
};

}  // namespace velmaro::desktop
