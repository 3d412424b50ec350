#pragma once
// The HUD's movement sticks (objects tagged "TouchStick": a base and its "Knob"). They show
// while the player plays by touch and stay hidden with a keyboard and mouse; each knob sits
// where the finger holding its base pushes it, and back in the middle once let go.

#include <glm/vec2.hpp>

#include "desktop/input/PointerInput.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

namespace velmaro::desktop {

class TouchStick {
public:
    static constexpr const char* kTag = "TouchStick";
    static constexpr const char* kKnob = "Knob";

    static void update(engine::Scene& scene, bool touch, const PointerInput& pointers,
                       glm::vec2 window);
    // Sticks are drawn round.
    static bool is_stick(const engine::GameObject& object) { return object.compare_tag(kTag); }
};

}  // namespace velmaro::desktop
