#pragma once
// The rectangles the gameplay HUD's controls take on the window, as a player sees them: every
// button shown, the panels behind grouped pieces (the status bars, the targets counter, the
// tutorial's look pad and stick), the movement stick of a touch screen, and the minimap.
// Labels and overlays inside a panel or a button are parts of it, and a dialog's pieces are
// the dialog's, so neither is listed. The mission's guides and the fight's marks keep clear of these, and no two of them may overlap.

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Scene.hpp"
#include "engine/ui/Widget.hpp"

namespace velmaro::desktop {

class HudControls {
public:
    struct Control {
        std::string name;  // the widget's scene path
        engine::ScreenRect rect;
    };

    // The controls showing now on a window of that size.
    static std::vector<Control> of(const engine::Scene& scene, glm::vec2 window);
    static std::vector<engine::ScreenRect> rects(const std::vector<Control>& controls);
    // Whether two rectangles share more than an edge.
    static bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b);
    // Whether a circle of `radius` round `at` reaches into the rectangle.
    static bool touches(const engine::ScreenRect& rect, glm::vec2 at, float radius);

private:
    static void drop_covered(std::vector<Control>& controls, const engine::Scene& scene,
                             glm::vec2 window);
    static bool in_dialog(const engine::GameObject& object);
    static bool is_panel(const engine::GameObject& object);
    static bool is_stick(const engine::GameObject& object);
};

}  // namespace velmaro::desktop
