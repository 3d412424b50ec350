#pragma once
// The minimap on the HUD's left, under the status bars (clear of the dialogs, the controls
// and the tutorial's stick hint in the lower left corner): the city's streets and the hospital pad seen
// from above around the form the player drives, turned with the view so that ahead is up,
// the player's arrow in the middle, the enemies as small red dots and the live spots as dots
// in their markers' colours. In the levels of the car and the flying car the city's
// conversion zones are shaded, so the player sees where the flying car cannot fly.
// A spot beyond the map's reach sits on its rim, in the direction to go.

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "desktop/hud/MissionTargets.hpp"
#include "desktop/hud/UiPainter.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Widget.hpp"
#include "scenes/Content.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class MiniMapPanel {
public:
    static constexpr float kSide = 190.0f;   // reference pixels of a 720 px high screen
    static constexpr float kInset = 24.0f;   // from the screen's left edge
    static constexpr float kTop = 156.0f;    // from the top, under the status bars
    static constexpr float kReach = 160.0f;  // metres from the player to the map's edge

    struct Spot {
        glm::vec2 at{0.0f};    // pixels
        bool clamped = false;  // beyond the map's reach, pulled onto its rim
    };

    // Where `world` shows on a map of `half_side` pixels around `middle`, centred on `centre`,
    // `heading` (a direction on the ground, x and z) pointing up, `reach` metres to the edge.
    static Spot to_panel(glm::vec3 world, glm::vec3 centre, glm::vec2 heading, float reach,
                         glm::vec2 middle, float half_side);

    using Quad = std::array<glm::vec2, 4>;  // corners, clockwise on the screen
    // The conversion zones of `level` as the map lays them out (unclamped: the map's edge cuts
    // them); none in a level without the flying car.
    static std::vector<Quad> zones(const City& city, int level, glm::vec3 centre, glm::vec2 heading,
                                   float reach, glm::vec2 middle, float half_side);

    // `city` draws the streets; without one the map shows the spots alone.
    MiniMapPanel(const UiPainter& painter, const City* city) : painter_(painter), city_(city) {}

    void draw(ImDrawList* list, const engine::Scene& scene, const MissionTargets& targets,
              glm::vec2 window) const;
    // The panel's place on a window of that size.
    static engine::ScreenRect rect(glm::vec2 window);
    // Whether the game shows its map now: the minimap's rig is out with a form to follow.
    static bool shown(const engine::Scene& scene);

private:
    void streets(ImDrawList* list, glm::vec3 centre, glm::vec2 heading, glm::vec2 middle,
                 float half_side) const;
    void shade_zones(ImDrawList* list, glm::vec3 centre, glm::vec2 heading, glm::vec2 middle,
                     float half_side, float scale) const;

    const UiPainter& painter_;
    const City* city_;
};

}  // namespace velmaro::desktop
