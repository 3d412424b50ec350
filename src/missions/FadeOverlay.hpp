#pragma once
// The black overlay of the missions' fades: shown clear, then darkened or lightened one alpha
// step at a time through a working colour that the scene sets (its colour, the alpha driven).

#include <glm/vec4.hpp>

#include "engine/ui/Image.hpp"

namespace velmaro {

class FadeOverlay {
public:
    static constexpr float kDark = 0.9f;    // fading in goes on while the alpha is at most this
    static constexpr float kClear = 0.01f;  // fading out goes on while the alpha is at least this

    // Activates the overlay with `temp` at alpha 0.
    static void begin(engine::Image& image, glm::vec4& temp);
    // As begin, but an overlay already showing keeps its darkness: a fade that takes over
    // from another goes on from where that one left the screen.
    static void take_over(engine::Image& image, glm::vec4& temp);
    // Clear and hidden, the state every fade ends in.
    static void end(engine::Image& image, glm::vec4& temp);
    // The image's current colour with `delta` added to its alpha, kept in `temp` and applied.
    static void step(engine::Image& image, glm::vec4& temp, float delta);
};

}  // namespace velmaro
