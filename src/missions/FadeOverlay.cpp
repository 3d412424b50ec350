/*
 * Keeps the overlay image and the caller's working colour equal after each operation, so a fade
 * loop can test temp.w to decide when to stop.
 */
#include "missions/FadeOverlay.hpp"

#include "engine/core/GameObject.hpp"

namespace velmaro {

void FadeOverlay::begin(engine::Image& image, glm::vec4& temp) {
    image.game_object().set_active(true);
    temp.w = 0.0f;
    image.color = temp;
}

void FadeOverlay::take_over(engine::Image& image, glm::vec4& temp) {
    if (!image.game_object().active_self()) return begin(image, temp);
    temp = image.color;
}

void FadeOverlay::end(engine::Image& image, glm::vec4& temp) {
    temp.w = 0.0f;
    image.color = temp;
    image.game_object().set_active(false);
}

void FadeOverlay::step(engine::Image& image, glm::vec4& temp, float delta) {
    // Starts from the alpha on screen: 0.5 with a delta of -0.1 becomes 0.4, without clamping.
    temp = image.color;
    temp.w += delta;
    image.color = temp;
}

}  // namespace velmaro
