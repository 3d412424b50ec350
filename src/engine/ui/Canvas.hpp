#pragma once
// Marks the root of a group of widgets: the group's draw order among other groups and how
// reference pixels scale to the screen. Disabling it hides every widget beneath it.

#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"

namespace engine {

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    // Groups with a higher order draw later, on top; equal orders keep hierarchy order.
    int sort_order = 0;
    glm::vec2 reference_size{kReferenceWidth, kReferenceHeight};
    // 0 scales with the screen's width, 1 with its height, between mixes them
    // logarithmically, so a 16:9 layout stays balanced on phones of other shapes.
    float match_width_or_height = 0.5f;

    // Screen pixels per reference pixel on a screen of that size.
    float scale(glm::vec2 screen_size) const {
        return scale_for(screen_size, reference_size, match_width_or_height);
    }
    static float scale_for(glm::vec2 screen_size, glm::vec2 reference_size, float match);
};

}  // namespace engine
