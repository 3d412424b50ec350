#pragma once
// The engine's widgets drawn from their state, back to front in the engine's draw order:
// images (colour and alpha, filled bars and sweeps, icons by sprite name), buttons (greyed
// when not interactable, lit under the pointer, pressed while held, the key that presses
// them in a corner), sliders and texts, a card's text with the keys it names beneath it (see
// CardKeys) and the robot's energy bar with its seconds of flight (FlightGauge). Nothing here
// changes the game; pointers and keys act through PointerInput and InputMapper.

#include <glm/vec2.hpp>

#include "desktop/hud/UiPainter.hpp"
#include "desktop/hud/UiTextures.hpp"
#include "desktop/input/InputMapper.hpp"
#include "desktop/input/PointerInput.hpp"
#include "desktop/render/RobotShowcase.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class UiDrawer {
public:
    UiDrawer(const UiPainter& painter, UiTextures& textures, const InputMapper& keys,
             const PointerInput& pointers)
        : painter_(painter), textures_(textures), keys_(keys), pointers_(pointers) {}

    // `pointer` is where the mouse is, for hover; `show_keys` puts key labels on buttons and
    // the key lines under the cards.
    void draw(ImDrawList* list, const engine::Scene& scene, glm::vec2 window, glm::vec2 pointer,
              bool show_keys) const;

    // The shop's robot pictures give way to its 3D stand.
    void set_showcase(RobotShowcase* showcase) { showcase_ = showcase; }

    // Whether the scene draws any widget at all.
    static bool has_visible_widgets(const engine::Scene& scene);

private:
    void image(ImDrawList* list, const engine::Image& image, glm::vec2 window) const;
    void button(ImDrawList* list, const engine::Scene& scene, const engine::Button& button,
                glm::vec2 window, glm::vec2 pointer, bool show_keys) const;
    void slider(ImDrawList* list, const engine::Slider& slider, glm::vec2 window) const;
    void text(ImDrawList* list, const engine::Text& text, glm::vec2 window, bool show_keys) const;
    void key_line(ImDrawList* list, const engine::Text& text, std::string_view plain,
                  glm::vec2 window) const;

    // Draws a sprite that is one of our textures, the part a fill shows; false when it is not.
    bool textured(ImDrawList* list, const engine::Image& image, const engine::ScreenRect& r) const;

    const UiPainter& painter_;
    UiTextures& textures_;
    const InputMapper& keys_;
    const PointerInput& pointers_;
    RobotShowcase* showcase_ = nullptr;
};

}  // namespace velmaro::desktop
