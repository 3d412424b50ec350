/*
 * Swaps the shop's flat robot pictures for the turning model without disturbing the order of the
 * widgets. The work is split in time: replace() records a Stand and puts a callback into the draw
 * list, and draw() runs only when that list is executed. Each Stand must therefore keep its
 * address until then, so begin_picture() may not come between the two.
 */
#include "desktop/render/RobotShowcase.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"

namespace velmaro::desktop {

namespace {

const engine::Image* picture(const engine::GameObject* o) {
    return o != nullptr ? o->get_component<engine::Image>() : nullptr;
}

}  // namespace

bool RobotShowcase::is_robot_picture(const engine::Image& image) {
    const engine::GameObject& o = image.game_object();
    const engine::GameObject* robot = o.parent();
    const engine::GameObject* stage = robot != nullptr ? robot->parent() : nullptr;
    return stage != nullptr && stage->name() == "Showcases" && robot->name().starts_with("Robot") &&
           (o.name() == "Body" || o.name() == "Head");
}

// True means the flat picture is not to be drawn, even when no stand was queued: the head's
// picture adds none, because the body's stand carries both paints.
bool RobotShowcase::replace(ImDrawList* list, const engine::Image& image, glm::vec2 window) {
    if (!is_robot_picture(image)) return false;
    const engine::GameObject& o = image.game_object();
    if (o.name() != "Body") return true;
    const engine::GameObject* robot = o.parent();
    const engine::Image* head = picture(robot->find("Head"));
    const engine::Image* panel = picture(robot->parent()->find("Stage"));
    if (panel == nullptr) return true;
    // The stage's panel in framebuffer pixels, y up, a margin inside its edge.
    const engine::ScreenRect r = panel->screen_rect(window);
    const ImGuiIO& io = ImGui::GetIO();
    const glm::vec2 scale{io.DisplayFramebufferScale.x, io.DisplayFramebufferScale.y};
    const float margin = 8.0f;
    const glm::vec2 min = (r.min + margin) * scale;
    const glm::vec2 size = glm::max((r.size - 2.0f * margin) * scale, glm::vec2(0.0f));
    const float height = io.DisplaySize.y * scale.y;
    // The callback keeps a pointer to this element; a deque leaves its elements in place when more
    // are appended.
    Stand& s = stands_.emplace_back();
    s.renderer = &renderer_;
    s.body = engine::Material("ShowcaseBody", image.color, image.sprite);
    if (head != nullptr) s.hat = engine::Material("ShowcaseHat", head->color, head->sprite);
    // ImGui counts y down from the top and the framebuffer up from the bottom, so with a height of
    // 1080, a top of 100 and a size of 300 the lower edge lands at 680.
    s.pixels = {static_cast<int>(std::lround(min.x)),
                static_cast<int>(std::lround(height - min.y - size.y)),
                static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y))};
    list->AddCallback(
        [](const ImDrawList*, const ImDrawCmd* cmd) {
            draw(*static_cast<const Stand*>(cmd->UserCallbackData));
        },
        &s);
    // The model's drawing changes the graphics state, so the backend must set its own again before
    // the widgets that follow.
    list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    return true;
}

void RobotShowcase::draw(const Stand& stand) {
    // At 0.7 radians a second a full turn takes about nine seconds.
    const float turn = static_cast<float>(engine::Time::unscaled_time()) * kTurnSpeed;
    stand.renderer->draw_showcase("robot", {&stand.body, &stand.hat}, turn, stand.pixels);
}

}  // namespace velmaro::desktop
