/*
 * Places widgets on the screen, orders them for drawing and finds the one under a point.
 * draw_list() walks the scene from its roots and sorts by canvas order; pick() searches that same
 * list from the end, so what is drawn on top is hit first. Rectangles are computed from the screen
 * size at each call, not stored.
 */
#include "engine/ui/Widget.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

void Widget::stretch_to_screen() {
    anchor_min = glm::vec2(0.0f);
    anchor_max = glm::vec2(1.0f);
    pivot = glm::vec2(0.5f);
    offset = glm::vec2(0.0f);
    // With size and offset zero, the scaled terms in screen_rect() vanish and the rectangle is the
    // whole screen at any canvas scale.
    size = glm::vec2(0.0f);
}

Canvas* Widget::canvas() const {
    for (const GameObject* o = &game_object(); o != nullptr; o = o->parent()) {
        if (Canvas* c = o->get_component<Canvas>()) return c;
    }
    return nullptr;
}

ScreenRect Widget::screen_rect(glm::vec2 screen_size) const {
    const Canvas* c = canvas();
    float s = c ? c->scale(screen_size)
                : Canvas::scale_for(screen_size,
                                    {Canvas::kReferenceWidth, Canvas::kReferenceHeight}, 0.5f);
    // Anchors are fractions of the screen, while size and offset are reference pixels scaled by s.
    // On a 1000 pixel width with both anchors and the pivot at 0.5, size 100 and s 2, the span is
    // 200, the reference point 500 and the near edge 400.
    glm::vec2 span = (anchor_max - anchor_min) * screen_size + size * s;
    glm::vec2 reference = (anchor_min + (anchor_max - anchor_min) * pivot) * screen_size;
    return {reference + offset * s - pivot * span, span};
}

bool Widget::visible() const {
    if (!is_active_and_enabled()) return false;
    // Checks every canvas up to the root, not just the nearest, because a disabled outer one hides
    // nested groups too.
    for (const GameObject* o = &game_object(); o != nullptr; o = o->parent()) {
        if (const Canvas* c = o->get_component<Canvas>(); c && !c->enabled()) return false;
    }
    return true;
}

std::size_t Widget::sibling_index() const {
    const GameObject* parent = game_object().parent();
    if (parent == nullptr) return 0;
    const auto& siblings = parent->children();
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &game_object()) -
                                    siblings.begin());
}

void Widget::awake() {
    // Two widgets on one object would each claim their own rectangle for the same node.
    auto widgets = game_object().get_components<Widget>();
    // The first widget stays quiet, so only the extra ones log.
    if (widgets.size() > 1 && widgets.front() != this) {
        Log::write("Widget: " + game_object().path() +
                   " carries more than one widget; put the extra ones on child objects");
    }
}

namespace {

struct Entry {
    int order;
    Widget* widget;
};

// Depth first; a disabled canvas hides its subtree, an enabled one sets its sort order.
void collect(const GameObject& o, int order, std::vector<Entry>& out) {
    if (!o.active_self() || o.destroy_pending()) return;
    if (const Canvas* c = o.get_component<Canvas>()) {
        if (!c->enabled()) return;
        // Changes this call's own copy: a nested canvas replaces the order for its subtree, and
        // siblings keep the inherited one.
        order = c->sort_order;
    }
    for (Widget* w : o.get_components<Widget>()) {
        if (w->is_active_and_enabled()) out.push_back({order, w});
    }
    for (const GameObject* child : o.children()) collect(*child, order, out);
}

}  // namespace

std::vector<Widget*> Widget::draw_list(const Scene& scene) {
    std::vector<Entry> entries;
    for (const auto& o : scene.objects()) {
        // Starts at roots only, as collect() reaches the children itself and would otherwise list
        // them twice.
        if (o->parent() == nullptr) collect(*o, 0, entries);
    }
    // Must be stable: equal orders keep the depth-first sequence, which draws children over their
    // parents.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    std::vector<Widget*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.widget);
    return out;
}

Widget* Widget::pick(const Scene& scene, glm::vec2 screen_size, glm::vec2 point) {
    auto list = draw_list(scene);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->raycast_target && (*it)->screen_rect(screen_size).contains(point)) return *it;
    }
    return nullptr;
}

}  // namespace engine
