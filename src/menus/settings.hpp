#pragma once
// The settings dialog: music and effect volume sliders, a rate button and back.

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Slider.hpp"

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
