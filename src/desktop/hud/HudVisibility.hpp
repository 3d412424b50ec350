#pragma once
// Whether the gameplay HUD shows this frame. While a camera above the gameplay cameras films
// (an incident's, a cutscene's), the controls, bars, timer and pointers stay hidden so the
// scene plays on a clean screen; the HUD's dialogs (the objective, pause and level-end ones)
// still show over it, since the game waits on them. Hidden widgets are neither drawn nor
// pressed.

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Widget.hpp"

namespace velmaro::desktop {

class HudVisibility {
public:
    // The HUD's root object: the group the gameplay screen marker names.
    static constexpr const char* kHudRoot = "GpUiManager";

    explicit HudVisibility(const engine::Scene& scene);

    // The current camera outranks the gameplay cameras (all of depth 0).
    static bool cut_scene_filming(const engine::Scene& scene);

    // The HUD is up and no cutscene hides it: the pointers and the minimap may draw.
    bool hud_shown() const { return hud_shown_; }
    // A widget of the HUD that the cutscene hides (never a dialog's).
    bool hidden(const engine::Widget& widget) const;

private:
    const engine::GameObject* hud_ = nullptr;
    bool filming_ = false;
    bool hud_shown_ = false;
};

}  // namespace velmaro::desktop
