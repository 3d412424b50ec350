#include "menus/LoadingHandler.hpp"

#include <algorithm>

namespace velmaro {

void LoadingHandler::start() { start_sequence(Fade(), "Fade"); }

engine::Sequence LoadingHandler::Fade() {
    // A step of zero or less would never get the layer out of the way.
    if (alphaDecreaseAmount <= 0.0f) co_return;
    while (engine::Image* layer = LoadingLayer.get()) {
        if (layer->color.w <= 0.0f) co_return;
        layer->color.w = std::max(0.0f, layer->color.w - alphaDecreaseAmount);
        co_await engine::wait(kStepSeconds);
    }
}

}  // namespace velmaro
