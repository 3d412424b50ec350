#pragma once
// Fades a full-screen loading image out, a step of opacity every 0.05 s.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"

namespace velmaro {

class LoadingHandler : public engine::Component {
public:
    engine::Ref<engine::Image> LoadingLayer;
    float alphaDecreaseAmount = 0.05f;

    static constexpr float kStepSeconds = 0.05f;

    void start() override;

private:
    engine::Sequence Fade();
};

}  // namespace velmaro
