#pragma once
// A user-interface element's place on the screen. Anchors are fractions of the screen
// (0,0 top left, 1,1 bottom right); offset and size are reference pixels of a 1280x720
// canvas, scaled to the real screen by the nearest Canvas above (or the default scaling).
// One widget per object: a button's face is the button itself, and decorations such as a
// cooldown overlay or a label go on child objects. Later widgets in the hierarchy draw on
// top; the front-end takes the order from draw_list().

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

class Canvas;

// Screen pixels, origin top left, y down.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
};

class Widget : public Component {
public:
    Widget() = default;

    // Equal minimum and maximum anchor a point; on an axis where they differ the widget
    // stretches between them and `size` is added to the stretched span (negative insets).
    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    // The point of the widget's own rectangle that sits at the anchor plus offset.
    glm::vec2 pivot{0.5f};
    glm::vec2 offset{0.0f};
    glm::vec2 size{100.0f, 100.0f};
    // Whether a pointer over this widget hits it (and so stops at it, not at what lies below).
    bool raycast_target = true;

    void set_anchor(glm::vec2 anchor) { anchor_min = anchor_max = anchor; }
    // Covers the whole screen, as overlays and fades do.
    void stretch_to_screen();

    ScreenRect screen_rect(glm::vec2 screen_size) const;
    // The nearest canvas on this object or above it, if any.
    Canvas* canvas() const;
    // Active, enabled and not hidden by a disabled canvas above.
    bool visible() const;
    // Index among the parent's children (or 0 for a root), the order widgets draw in.
    std::size_t sibling_index() const;

    void awake() override;

    // Visible widgets of the scene back to front: canvases by sort order, and within one
    // order, depth first through the hierarchy (roots in creation order, children in order).
    static std::vector<Widget*> draw_list(const Scene& scene);
    // The front-most visible raycast target under `point`, or null.
    static Widget* pick(const Scene& scene, glm::vec2 screen_size, glm::vec2 point);
};

}  // namespace engine
