#pragma once
// The enemies a fight must show a player: a health bar over each one the player has struck or
// that stands near and in view, and a marker at the screen's edge turned toward each one that
// is shooting at the player or stands near but out of view, whatever form the player drives.
// The markers ride a band along the edges, placed as the mission's arrows are, and slide in
// off the HUD's controls.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "desktop/effects/CombatEffects.hpp"
#include "engine/ui/Widget.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class EnemyMarkers {
public:
    static constexpr float kBarReach = 60.0f;   // metres: nearer enemies in view show a bar
    static constexpr float kEdgeReach = 80.0f;  // metres: nearer ones out of view get a marker
    // The markers' band in from the edges, and a marker's radius, in reference pixels of a
    // 720 px high screen.
    static constexpr glm::vec2 kEdgeMargin{48.0f, 40.0f};
    static constexpr float kMarkerRadius = 15.0f;
    static constexpr float kBarHalfWidth = 24.0f;

    struct Mark {
        bool edge = false;   // a marker on the edge band, else a bar over the enemy
        glm::vec2 at{0.0f};  // the bar's centre, or the marker's
        float angle = 0.0f;  // a marker's way toward the enemy on screen (y down)
        float health = -1.0f;
        bool shooting = false;
    };

    // The marks for `foes` seen from the camera `view`/`projection` on a `window`-sized
    // screen, distances taken from `from` (the form the player drives).
    static std::vector<Mark> place(const std::vector<CombatEffects::Foe>& foes, glm::vec3 from,
                                   const glm::mat4& view, const glm::mat4& projection,
                                   glm::vec2 window,
                                   const std::vector<engine::ScreenRect>& controls);
    static void draw(ImDrawList* list, const std::vector<Mark>& marks, float scale);

private:
    static void bar(ImDrawList* list, const Mark& m, float scale);
    static void marker(ImDrawList* list, const Mark& m, float scale);
};

}  // namespace velmaro::desktop
