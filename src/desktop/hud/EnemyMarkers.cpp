/*
 * Sorts a fight's enemies into bars and edge markers, then paints them. The place step turns a foe
 * into at most one Mark in window pixels, and draw hands each mark to bar or marker by its edge
 * flag. Nothing is kept between the two, so the caller carries the marks over. The scale given to
 * draw must be the window height over 720 that place worked with, or the sizes drawn will not
 * match the room kept clear of the controls.
 */
#include "desktop/hud/EnemyMarkers.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "desktop/hud/CombatHud.hpp"
#include "desktop/hud/DrawListMath.hpp"
#include "desktop/hud/HudControls.hpp"
#include "desktop/hud/MissionPointer.hpp"

namespace velmaro::desktop {

namespace {

// The borders count as inside, so a point exactly on one is still in view.
bool inside(glm::vec2 at, glm::vec2 window) {
    return at.x >= 0.0f && at.y >= 0.0f && at.x <= window.x && at.y <= window.y;
}

}  // namespace

std::vector<EnemyMarkers::Mark> EnemyMarkers::place(
    const std::vector<CombatEffects::Foe>& foes, glm::vec3 from, const glm::mat4& view,
    const glm::mat4& projection, glm::vec2 window,
    const std::vector<engine::ScreenRect>& controls) {
    std::vector<Mark> out;
    if (window.x <= 0.0f || window.y <= 0.0f) return out;
    const float scale = window.y / 720.0f;
    const glm::mat4 view_projection = projection * view;
    for (const CombatEffects::Foe& foe : foes) {
        const float distance = glm::distance(foe.position, from);
        glm::vec2 at;
        // The projection must run first, since it fills the point that inside then tests. A foe
        // that projects to a point off the window counts as out of view.
        const bool in_view =
            CombatHud::project(view_projection, foe.position, window, at) && inside(at, window);
        if (in_view) {
            // A bar under a control would only show through it.
            const bool covered = std::any_of(controls.begin(), controls.end(), [&](const auto& r) {
                return HudControls::touches(r, at, kBarHalfWidth * scale);
            });
            // A foe with negative health gets no bar. One that was struck keeps its bar at any
            // distance, the others only within kBarReach.
            if (foe.health >= 0.0f && (foe.hit || distance <= kBarReach) && !covered)
                out.push_back({false, at, 0.0f, foe.health, foe.shooting});
            // A foe in view ends here even without a bar, so one shooting from behind a control
            // gets no edge marker either.
            continue;
        }
        if (!foe.shooting && distance > kEdgeReach) continue;
        const MissionPointer::Placement p =
            MissionPointer::place(foe.position, view, projection, window, kEdgeMargin * scale);
        // The room kept clear is 1.6 radii because that is how far the tip reaches in marker: 24
        // px at a height of 720. The angle stays the one from the placement, even when the mark
        // slides.
        const glm::vec2 edge =
            MissionPointer::keep_clear(p.at, window * 0.5f, kMarkerRadius * 1.6f * scale, controls);
        out.push_back({true, edge, p.angle, foe.health, foe.shooting});
    }
    return out;
}

void EnemyMarkers::draw(ImDrawList* list, const std::vector<Mark>& marks, float scale) {
    for (const Mark& m : marks) {
        if (m.edge) {
            marker(list, m, scale);
        } else {
            bar(list, m, scale);
        }
    }
}

// A short bar over the enemy's head, green to red as its health goes.
void EnemyMarkers::bar(ImDrawList* list, const Mark& m, float scale) {
    const glm::vec2 half = glm::vec2(kBarHalfWidth, 3.5f) * scale;
    const glm::vec2 lo = m.at - half, hi = m.at + half;
    const float border = 1.5f * scale;
    list->AddRectFilled(im(lo - border), im(hi + border), rgba(0.0f, 0.0f, 0.0f, 0.75f));
    const float h = std::clamp(m.health, 0.0f, 1.0f);
    // At half health red and green are both full and the bar is yellow; at 0.75 red falls to 0.5,
    // at 0.25 green does.
    const ImU32 fill =
        rgba(std::min(1.0f, 2.0f * (1.0f - h)), std::min(1.0f, 2.0f * h), 0.15f, 1.0f);
    list->AddRectFilled(im(lo), im({lo.x + (hi.x - lo.x) * h, hi.y}), fill);
}

// A disc with a point toward the enemy: red while it shoots at the player, amber otherwise.
void EnemyMarkers::marker(ImDrawList* list, const Mark& m, float scale) {
    const glm::vec2 dir{std::cos(m.angle), std::sin(m.angle)};
    const glm::vec2 side{-dir.y, dir.x};
    const float r = kMarkerRadius * scale;
    const ImU32 colour =
        m.shooting ? rgba(1.0f, 0.2f, 0.15f, 0.95f) : rgba(1.0f, 0.7f, 0.15f, 0.9f);
    const ImU32 outline = rgba(0.0f, 0.0f, 0.0f, 0.8f);
    const glm::vec2 tip = m.at + dir * (r * 1.6f);
    // The base corners lie about 0.92 r from the centre (0.6 along, 0.7 across), so the disc drawn
    // later covers them and just the point sticks out.
    const glm::vec2 base = m.at + dir * (r * 0.6f);
    const ImVec2 head[3] = {im(tip), im(base + side * (r * 0.7f)), im(base - side * (r * 0.7f))};
    list->AddTriangleFilled(head[0], head[1], head[2], colour);
    list->AddPolyline(head, 3, outline, ImDrawFlags_Closed, 1.5f * scale);
    list->AddCircleFilled(im(m.at), r, outline, 24);
    list->AddCircleFilled(im(m.at), r - 2.5f * scale, colour, 24);
    // A dark dot at its heart, ringed while the enemy fires.
    list->AddCircleFilled(im(m.at), r * 0.3f, outline, 12);
    if (m.shooting) list->AddCircle(im(m.at), r * 0.62f, outline, 20, 2.0f * scale);
}

}  // namespace velmaro::desktop
