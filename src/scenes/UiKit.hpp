#pragma once
// The building blocks of the game's screens on the 1280x720 reference canvas: anchors,
// the shared palette, and small makers for panels, labels, buttons and dialogs, so every
// screen is put together the same way.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace velmaro {

class UiKit {
public:
    using vec2 = glm::vec2;
    using vec4 = glm::vec4;

    // Screen corners and edges as anchors (0,0 top left, 1,1 bottom right).
    static constexpr vec2 kTopLeft{0.0f, 0.0f};
    static constexpr vec2 kTop{0.5f, 0.0f};
    static constexpr vec2 kTopRight{1.0f, 0.0f};
    static constexpr vec2 kLeft{0.0f, 0.5f};
    static constexpr vec2 kCenter{0.5f, 0.5f};
    static constexpr vec2 kRight{1.0f, 0.5f};
    static constexpr vec2 kBottomLeft{0.0f, 1.0f};
    static constexpr vec2 kBottom{0.5f, 1.0f};
    static constexpr vec2 kBottomRight{1.0f, 1.0f};

    static constexpr vec4 kPanel{0.06f, 0.08f, 0.12f, 0.93f};
    static constexpr vec4 kShade{0.0f, 0.0f, 0.0f, 0.58f};
    static constexpr vec4 kTrack{0.0f, 0.0f, 0.0f, 0.5f};
    static constexpr vec4 kConfirm{0.22f, 0.62f, 0.3f, 1.0f};
    static constexpr vec4 kNeutral{0.32f, 0.36f, 0.44f, 1.0f};
    static constexpr vec4 kGold{1.0f, 0.82f, 0.2f, 1.0f};

    // Anchored and pivoted at the same point, so an offset of 0 sits in that corner.
    template <typename W>
    static W& place(W& w, vec2 anchor, vec2 offset, vec2 size) {
        w.set_anchor(anchor);
        w.pivot = anchor;
        w.offset = offset;
        w.size = size;
        return w;
    }

    static engine::GameObject& child(engine::Scene& scene, engine::GameObject& parent,
                                     const std::string& name, bool active = true);
    static engine::Image& panel(engine::Scene& scene, engine::GameObject& parent,
                                const std::string& name, vec2 anchor, vec2 offset, vec2 size,
                                vec4 colour);
    // Full screen; it also keeps the pointer from what lies beneath.
    static engine::Image& cover(engine::Scene& scene, engine::GameObject& parent,
                                const std::string& name, vec4 colour);
    static engine::Text& label(engine::Scene& scene, engine::GameObject& parent,
                               const std::string& name, std::string text, vec2 anchor,
                               vec2 offset, vec2 size, float font_size, bool bold = false);
    static engine::Button& button(engine::Scene& scene, engine::GameObject& parent,
                                  const std::string& name, std::string caption, vec2 anchor,
                                  vec2 offset, vec2 size, vec4 colour, bool active = true);
    // An inactive group marked as the dialog `marker`, over a shade.
    static engine::GameObject& dialog(engine::Scene& scene, engine::GameObject& parent,
                                      const std::string& name, const char* marker);
};

}  // namespace velmaro
