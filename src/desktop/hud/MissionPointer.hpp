#pragma once
// Shows the player where to go: a small marker with the distance over the nearest live spot
// when it is in view, else an arrow at the screen's edge turned toward it. Behind the camera
// the arrow points the way to turn, never at the spot's mirror image ahead.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "desktop/hud/MissionTargets.hpp"
#include "desktop/hud/UiPainter.hpp"
#include "engine/core/Scene.hpp"

struct ImDrawList;

namespace velmaro::desktop {

class MissionPointer {
public:
    struct Placement {
        bool on_screen = false;
        glm::vec2 at{0.0f};  // the marker's point, or the arrow's on the edge band
        float angle = 0.0f;  // radians on screen from the centre toward the spot (y down)
    };

    // The spot's marker stands this far above its minimap point, over the marker's beacon.
    static constexpr float kMarkerLift = 5.0f;
    // The arrows' band in from the edges, in reference pixels of a 720 px high screen: clear of
    // the status bars, the minimap and the column of controls on the right.
    static constexpr glm::vec2 kEdgeMargin{200.0f, 110.0f};

    // The arrow's badge radius, and how far its shape reaches from the badge's centre.
    static constexpr float kArrowRadius = 27.0f;
    static constexpr float kArrowReach = 44.0f;

    explicit MissionPointer(const UiPainter& painter) : painter_(painter) {}

    // Where the guide for `target` goes on a `screen`-sized view: on screen when it projects
    // inside the band `margin` pixels in from the edges (x at the sides, y at the top and
    // bottom), else on that band's rim.
    static Placement place(glm::vec3 target, const glm::mat4& view, const glm::mat4& projection,
                           glm::vec2 screen, glm::vec2 margin);
    // `at` slid toward `centre` until a circle of `radius` round it is clear of every rectangle
    // (or it has reached the centre). Along its own bearing, so a guide still points the same
    // way once it has moved off the HUD's controls.
    static glm::vec2 keep_clear(glm::vec2 at, glm::vec2 centre, float radius,
                                const std::vector<engine::ScreenRect>& keep_out);
    // An edge arrow moved in off the controls: its badge and head, which lie within
    // kArrowReach of the badge's centre, clear of every rectangle.
    static Placement clear_arrow(Placement p, glm::vec2 window,
                                 const std::vector<engine::ScreenRect>& controls);
    // "85 m", "1.2 km".
    static std::string distance_label(float metres);

    // The arrow keeps clear of the `controls`' rectangles.
    void draw(ImDrawList* list, const engine::Scene& scene, const MissionTargets& targets,
              glm::vec2 window, const std::vector<engine::ScreenRect>& controls) const;

private:
    void marker(ImDrawList* list, glm::vec2 at, glm::vec4 color, float scale,
                const std::string& label) const;
    void arrow(ImDrawList* list, const Placement& p, glm::vec4 color, float scale,
               const std::string& label) const;

    const UiPainter& painter_;
};

}  // namespace velmaro::desktop
