/*
 * Reads the HUD's root and the current camera once, when built, and answers from that reading, so
 * a new object is needed whenever the scene may have changed.
 */
#include "desktop/hud/HudVisibility.hpp"

#include "engine/render/Camera.hpp"
#include "scenes/ScreenMarker.hpp"

namespace velmaro::desktop {

HudVisibility::HudVisibility(const engine::Scene& scene) {
    hud_ = scene.find(kHudRoot);
    filming_ = cut_scene_filming(scene);
    hud_shown_ = hud_ != nullptr && hud_->active_in_hierarchy() && !filming_;
}

bool HudVisibility::cut_scene_filming(const engine::Scene& scene) {
    const engine::Camera* current = engine::Camera::current(scene);
    return current != nullptr && current->depth > 0.0f;
}

bool HudVisibility::hidden(const engine::Widget& widget) const {
    if (!filming_ || hud_ == nullptr) return false;
    bool in_dialog = false;
    // Going up from the widget, a dialog's marker is met no later than the root, so in_dialog is
    // settled when the root gives the answer. A widget that never reaches the root is not the
    // HUD's and stays.
    for (const engine::GameObject* o = &widget.game_object(); o != nullptr; o = o->parent()) {
        if (const auto* marker = o->get_component<ScreenMarker>();
            marker != nullptr && marker->kind == ScreenMarker::Kind::Dialog) {
            in_dialog = true;
        }
        if (o == hud_) return !in_dialog;
    }
    return false;
}

}  // namespace velmaro::desktop
