#include "desktop/hud/TouchStick.hpp"

#include <optional>

#include "engine/ui/Widget.hpp"

namespace velmaro::desktop {

void TouchStick::update(engine::Scene& scene, bool touch, const PointerInput& pointers,
                        glm::vec2 window) {
    // Hidden sticks are looked for too: the tag search skips them.
    for (engine::Widget* base : scene.find_components<engine::Widget>(true)) {
        engine::GameObject* stick = &base->game_object();
        if (!is_stick(*stick) || stick->name() == kKnob) continue;
        if (stick->active_self() != touch) stick->set_active(touch);
        engine::GameObject* knob_object = stick->child_count() > 0 ? stick->child(0) : nullptr;
        auto* knob = knob_object ? knob_object->get_component<engine::Widget>() : nullptr;
        if (knob == nullptr) continue;
        // Both share the base's corner, so the knob's rest is the base's middle.
        const glm::vec2 rest = base->offset + (base->size - knob->size) * glm::vec2(0.5f, -0.5f);
        const glm::vec2 travel = (base->size - knob->size) * 0.5f;
        const std::optional<glm::vec2> push = pointers.push(*base, window);
        knob->offset = rest + (push ? *push * travel : glm::vec2(0.0f));
    }
}

}  // namespace velmaro::desktop
