/*
 * Builds the parts of a screen as named child objects under a parent the caller supplies. The
 * makers create their object through child(), attach the component and return a reference, so the
 * caller can go on adjusting it. panel, label and button end in place(), which sets anchor, pivot,
 * offset and size together, while cover stretches over the screen instead.
 */
#include "scenes/UiKit.hpp"

#include "scenes/ScreenMarker.hpp"

namespace velmaro {

engine::GameObject& UiKit::child(engine::Scene& scene, engine::GameObject& parent,
                                 const std::string& name, bool active) {
    engine::GameObject& o = scene.create_object(name, &parent);
    o.set_active(active);
    return o;
}

engine::Image& UiKit::panel(engine::Scene& scene, engine::GameObject& parent,
                            const std::string& name, vec2 anchor, vec2 offset, vec2 size,
                            vec4 colour) {
    auto& image = child(scene, parent, name).add_component<engine::Image>(colour);
    // A panel does not take the pointer, whereas cover() leaves this flag alone because it has to
    // block what lies beneath.
    image.raycast_target = false;
    return place(image, anchor, offset, size);
}

engine::Image& UiKit::cover(engine::Scene& scene, engine::GameObject& parent,
                            const std::string& name, vec4 colour) {
    auto& image = child(scene, parent, name).add_component<engine::Image>(colour);
    image.stretch_to_screen();
    return image;
}

engine::Text& UiKit::label(engine::Scene& scene, engine::GameObject& parent,
                           const std::string& name, std::string text, vec2 anchor, vec2 offset,
                           vec2 size, float font_size, bool bold) {
    auto& t = child(scene, parent, name).add_component<engine::Text>(std::move(text));
    t.font_size = font_size;
    t.bold = bold;
    return place(t, anchor, offset, size);
}

engine::Button& UiKit::button(engine::Scene& scene, engine::GameObject& parent,
                              const std::string& name, std::string caption, vec2 anchor,
                              vec2 offset, vec2 size, vec4 colour, bool active) {
    auto& b = child(scene, parent, name, active).add_component<engine::Button>(std::move(caption));
    b.color = colour;
    // With kBottomRight, anchor and pivot both become (1,1), so offset 0 puts the button's own
    // bottom right corner in that corner.
    return place(b, anchor, offset, size);
}

engine::GameObject& UiKit::dialog(engine::Scene& scene, engine::GameObject& parent,
                                  const std::string& name, const char* marker) {
    // Only the group starts inactive; the shade below is created active, so the group is the one
    // object to switch on.
    engine::GameObject& o = child(scene, parent, name, false);
    o.add_component<ScreenMarker>(ScreenMarker::Kind::Dialog, marker);
    cover(scene, o, "Shade", kShade);
    return o;
}

}  // namespace velmaro
