/*
 * Guides the player to the nearest mission spot, with a marker over it or an arrow near the
 * window's edge. draw() picks the goal, place() projects it to pixels and decides between the two
 * forms, and clear_arrow() slides an arrow off the HUD's controls before it is painted. The
 * placement steps are static and work on their arguments alone, so no state carries over from one
 * frame to the next. The shapes' sizes are written for a 720 px high window and multiplied by the
 * window's height over 720.
 */
#include "desktop/hud/MissionPointer.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <limits>

#include "desktop/hud/DrawListMath.hpp"
#include "desktop/hud/HudControls.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"

namespace velmaro::desktop {

namespace {

ImU32 im_color(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

constexpr glm::vec4 kOutline{0.02f, 0.03f, 0.05f, 0.85f};
constexpr glm::vec4 kBacking{0.02f, 0.03f, 0.05f, 0.6f};

}  // namespace

MissionPointer::Placement MissionPointer::place(glm::vec3 target, const glm::mat4& view,
                                                const glm::mat4& projection, glm::vec2 screen,
                                                glm::vec2 margin) {
    const glm::vec4 clip = projection * view * glm::vec4(target, 1.0f);
    const glm::vec2 centre = screen * 0.5f;
    // A w near zero or negative means the spot is level with the camera or behind it, where
    // dividing by w would blow up or mirror the point.
    if (clip.w > 1e-4f) {
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // NDC y points up and screen y down, hence the sign flip. In a 1280x720 window NDC (0.5,
        // 0.2) lands at (960, 288).
        const glm::vec2 at = centre + glm::vec2(ndc.x, -ndc.y) * centre;
        if (at.x >= margin.x && at.x <= screen.x - margin.x && at.y >= margin.y &&
            at.y <= screen.y - margin.y) {
            return {true, at, std::atan2(at.y - centre.y, at.x - centre.x)};
        }
    }
    // The spot's bearing on the image plane: in front it is the way to its projection, behind
    // it is the side to turn to (the division by a negative depth would mirror it).
    glm::vec2 way = glm::vec2(clip.x, -clip.y) * centre;
    // Straight ahead or behind there is no sideways bearing to follow, so the arrow points down.
    // Without this the rim point would collapse onto the centre.
    if (glm::length(way) < 1e-6f * std::max(1.0f, std::abs(clip.w))) way = {0.0f, 1.0f};
    // Half the band's size, held at zero so that margins wider than half the window give the
    // centre and not a flipped rim.
    const glm::vec2 band = glm::max(centre - margin, glm::vec2(0.0f));
    // Stretches the bearing to whichever side of the band it meets first. With a half band of
    // (440, 250) and a way of (880, 250) the ratios are 0.5 and 1, so 0.5 wins and the point lies
    // (440, 125) from the centre. A zero component leaves the choice to the other axis.
    const float reach = std::min(std::abs(way.x) > 0.0f ? band.x / std::abs(way.x)
                                                        : std::numeric_limits<float>::max(),
                                 std::abs(way.y) > 0.0f ? band.y / std::abs(way.y)
                                                        : std::numeric_limits<float>::max());
    return {false, centre + way * reach, std::atan2(way.y, way.x)};
}

glm::vec2 MissionPointer::keep_clear(glm::vec2 at, glm::vec2 centre, float radius,
                                     const std::vector<engine::ScreenRect>& keep_out) {
    const auto clear = [&](glm::vec2 p) {
        return std::none_of(keep_out.begin(), keep_out.end(), [&](const engine::ScreenRect& r) {
            return HudControls::touches(r, p, radius);
        });
    };
    const float length = glm::distance(at, centre);
    // Too close to the centre to have a direction; returning here also avoids a division by zero.
    if (length < 1.0f) return at;
    const glm::vec2 in = (centre - at) / length;
    constexpr float kStep = 2.0f;
    // The first try is at zero distance, so a point that is already clear does not move. The
    // centre is the fallback and is returned untested.
    for (float moved = 0.0f; moved < length; moved += kStep) {
        if (clear(at + in * moved)) return at + in * moved;
    }
    return centre;
}

MissionPointer::Placement MissionPointer::clear_arrow(
    Placement p, glm::vec2 window, const std::vector<engine::ScreenRect>& controls) {
    const float scale = window.y / 720.0f;
    const glm::vec2 dir{std::cos(p.angle), std::sin(p.angle)};
    // The same badge centre that arrow() derives from the placement; the two offsets must stay
    // equal, or the circle tested here is not the one drawn.
    const glm::vec2 badge = p.at - dir * (kArrowRadius * 0.6f * scale);
    // The badge's centre is what gets tested, but the shift is applied to the band point. The
    // angle is kept, as the move runs along the bearing.
    p.at += keep_clear(badge, window * 0.5f, kArrowReach * scale, controls) - badge;
    return p;
}

std::string MissionPointer::distance_label(float metres) {
    char text[32];
    // From 999.5 on, "%.0f" would round up to "1000 m", so the label changes to "1.0 km" there.
    if (metres < 999.5f) {
        std::snprintf(text, sizeof text, "%.0f m", std::max(metres, 0.0f));
    } else {
        std::snprintf(text, sizeof text, "%.1f km", metres / 1000.0f);
    }
    return text;
}

void MissionPointer::draw(ImDrawList* list, const engine::Scene& scene,
                          const MissionTargets& targets, glm::vec2 window,
                          const std::vector<engine::ScreenRect>& controls) const {
    const engine::Camera* camera = engine::Camera::current(scene);
    // Both sides must be positive: the aspect ratio below divides by the height.
    if (camera == nullptr || window.x <= 0.0f || window.y <= 0.0f) return;
    const glm::vec3 eye = camera->transform().position();
    // With no player form, both the choice of goal and the distance shown are measured from the
    // camera.
    const glm::vec3 from = targets.player ? targets.player->position : eye;
    const MissionTargets::Point* goal = targets.nearest(from);
    if (goal == nullptr) return;

    const float scale = window.y / 720.0f;
    const glm::vec3 lifted = goal->position + glm::vec3(0.0f, kMarkerLift, 0.0f);
    const Placement p =
        place(lifted, camera->view_matrix(), camera->projection_matrix(window.x / window.y), window,
              kEdgeMargin * scale);
    // Measured to the spot itself; the lift only affects where the guide is drawn.
    const std::string label = distance_label(glm::distance(from, goal->position));
    if (p.on_screen) {
        marker(list, p.at, goal->color, scale, label);
    } else {
        arrow(list, clear_arrow(p, window, controls), goal->color, scale, label);
    }
}

// A chevron pointing down at the spot, the distance above it.
void MissionPointer::marker(ImDrawList* list, glm::vec2 at, glm::vec4 color, float scale,
                            const std::string& label) const {
    const float w = 13.0f * scale, h = 15.0f * scale;
    const glm::vec2 tip = at;
    const ImVec2 points[3] = {im(tip + glm::vec2(-w, -h)), im(tip + glm::vec2(w, -h)), im(tip)};
    list->AddTriangleFilled(points[0], points[1], points[2], im_color(color));
    list->AddPolyline(points, 3, im_color(kOutline), ImDrawFlags_Closed, 2.0f * scale);
    const float px = 17.0f * scale;
    const glm::vec2 size = painter_.measure(label, px, true) + glm::vec2(10.0f, 2.0f) * scale;
    // The box is centred over the chevron, its bottom edge 6 reference pixels above the chevron's
    // top.
    const engine::ScreenRect box{tip + glm::vec2(-size.x * 0.5f, -h - 6.0f * scale - size.y), size};
    painter_.rect(list, box, kBacking, 5.0f * scale);
    painter_.text(list, label, px, {1.0f, 1.0f, 1.0f, 1.0f}, box,
                  engine::TextAlignment::middle_center, true);
}

// A round badge on the edge band with an arrowhead on its rim toward the spot, and the
// distance inside.
void MissionPointer::arrow(ImDrawList* list, const Placement& p, glm::vec4 color, float scale,
                           const std::string& label) const {
    const glm::vec2 dir{std::cos(p.angle), std::sin(p.angle)};
    const glm::vec2 side{-dir.y, dir.x};
    const float radius = kArrowRadius * scale;
    // The badge sits inside the band, its arrowhead reaching out to the rim's point.
    const glm::vec2 centre = p.at - dir * (radius * 0.6f);
    // The tip is 43 reference pixels from the badge's centre. kArrowReach has to cover this plus
    // half the outline, so raise it if the head grows.
    const glm::vec2 tip = centre + dir * (radius + 16.0f * scale);
    const glm::vec2 base = centre + dir * (radius - 4.0f * scale);
    const ImVec2 head[3] = {im(tip), im(base + side * (13.0f * scale)),
                            im(base - side * (13.0f * scale))};
    list->AddTriangleFilled(head[0], head[1], head[2], im_color(color));
    list->AddPolyline(head, 3, im_color(kOutline), ImDrawFlags_Closed, 2.0f * scale);
    // Filled after the head, so the badge overlaps the head's base, which starts 4 reference
    // pixels inside the rim.
    list->AddCircleFilled(im(centre), radius, im_color(kBacking), 32);
    list->AddCircle(im(centre), radius, im_color(color), 32, 3.0f * scale);
    float px = 15.0f * scale;
    const float width = painter_.measure(label, px, true).x;
    // Long labels shrink to fit 1.7 radii: at scale 1 that is 45.9 px, so a 60 px wide label drops
    // from 15 px to about 11.5.
    if (width > radius * 1.7f) px *= radius * 1.7f / width;
    painter_.text(list, label, px, {1.0f, 1.0f, 1.0f, 1.0f},
                  {centre - glm::vec2(radius), glm::vec2(radius * 2.0f)},
                  engine::TextAlignment::middle_center, true);
}

}  // namespace velmaro::desktop
