#pragma once
// The fight's marks over the 3D view, under the game's own widgets: while the robot's guns
// are offered, a crosshair where the player's minigun line ends (red, with brackets, when an
// enemy is under it); in the jet, a gunsight where its guns point and brackets on the
// aircraft they will fire at; a hit marker on either whenever a hit lands. Over the enemies
// their health bars and, at the screen's edge, markers toward those out of view; when the
// player is hurt a red vignette with a wedge at the screen's edge pointing to where the shot
// came from, and the low-health warning's pulse.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "desktop/effects/CombatEffects.hpp"
#include "engine/ui/Widget.hpp"

struct ImDrawList;
using ImU32 = unsigned int;

namespace velmaro::desktop {

class CombatHud {
public:
    // What a run shows of the marks (a script may leave some out to check they are drawn).
    struct Shown {
        bool sights = true;        // the crosshair, the gunsight and their hit markers
        bool enemy_bars = true;    // the enemies' health bars
        bool edge_markers = true;  // the markers toward enemies out of view
    };

    // `view` and `projection` are the picture's camera; `window` the window's size.
    // The enemies' edge markers keep clear of the `controls`' rectangles.
    static void draw(ImDrawList* list, glm::vec2 window, const CombatEffects::Aim& aim,
                     const glm::mat4& view, const glm::mat4& projection,
                     const std::vector<engine::ScreenRect>& controls, Shown shown);

    // Where a world point lands in the window, or nothing behind the camera.
    static bool project(const glm::mat4& view_projection, const glm::vec3& point,
                        glm::vec2 window, glm::vec2& at);

private:
    static void sights(ImDrawList* list, glm::vec2 window, const CombatEffects::Aim& aim,
                       const glm::mat4& view_projection, float scale);
    static void crosshair(ImDrawList* list, glm::vec2 at, float scale, bool on_enemy,
                          float since_hit);
    static void gunsight(ImDrawList* list, glm::vec2 at, float scale, bool locked, float since_hit);
    static void hit_marker(ImDrawList* list, glm::vec2 at, float scale, float since_hit,
                           float inner);
    static void brackets(ImDrawList* list, glm::vec2 at, float radius, float arm, ImU32 colour,
                         float width);
    static void vignette(ImDrawList* list, glm::vec2 window, float strength);
    static void direction(ImDrawList* list, glm::vec2 window, float strength, float angle);
};

}  // namespace velmaro::desktop
