#pragma once
// The splash scene's hand-over: a moment on the splash, the loading overlay, then the main
// scene loaded in the background.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class SplashVideo : public engine::Component {
public:
    std::string sceneToLoad = "GamePlay";
    engine::Ref<engine::GameObject> dummyloading;

    static constexpr float kSplashSeconds = 0.1f;

    void start() override;

private:
    engine::Sequence HandOver();
};

}  // namespace velmaro
