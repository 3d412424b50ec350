#pragma once
// The settings dialog: music and effect volume sliders, a rate button and back.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Slider.hpp"

namespace velmaro {

class settings : public engine::Component {
public:
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> soundSlider;

    void start() override;

    void MusicSliderValueChanged(float value);
    void SoundSliderValueChanged(float value);
    void RateUsClicked();
    void BackButtonClicked();
};

}  // namespace velmaro
