#pragma once
// Why the flying car will not move: over a city zone it only hovers, so a player who takes
// off there pushes the stick and nothing happens. While the player's flying car is held in a
// zone and the stick is pushed, or once it has hovered there a moment, one line over the view
// says what to do instead, with the bound keys. It reads the zone sensor the game keeps; the
// zones' rules are the game's.

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "desktop/hud/UiPainter.hpp"
#include "desktop/input/InputMapper.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Widget.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class ZoneHoverHint {
public:
    static constexpr float kHover = 1.5f;      // seconds held in a zone before it shows unasked
    static constexpr float kStickDead = 0.1f;  // a stick pushed less than this is let go

    // Whether the player's flying car is out and held back by a city zone.
    static bool held_back(const engine::Scene& scene);
    // Whether the flying car's stick is pushed this frame.
    static bool stick_pushed();
    // "The flying car cannot fly here: LAND (2), drive out onto the open road, TAKE OFF (3)".
    static std::string text(const InputMapper& keys);

    // Moves on by `seconds` of game time with what the game holds now.
    void update(bool held_back, bool stick, float seconds);
    bool shown() const { return shown_; }

    // Where a hint of `size` goes: centred, above the flying car, else under it, on the first
    // height that keeps off the HUD's `controls`.
    static engine::ScreenRect place(glm::vec2 size, glm::vec2 window,
                                    const std::vector<engine::ScreenRect>& controls);

    void draw(ImDrawList* list, const UiPainter& painter, const InputMapper& keys, glm::vec2 window,
              const std::vector<engine::ScreenRect>& controls) const;

private:
    float hovered_ = 0.0f;  // seconds held back in a zone, so far
    bool shown_ = false;
};

}  // namespace velmaro::desktop
