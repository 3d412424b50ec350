/*
 * Draws the combat marks for one picture from the aim data and the camera, keeping no state of its
 * own. Enemy marks come first, then the sights, the low-health pulse and the hurt marks, and since
 * a draw list paints in order, later ones lie on top. World points pass through one projection
 * into window pixels before a sight is placed on them. Hit and hurt marks fade by the time since
 * their event, so the caller's clocks alone drive the animation.
 */
#include "desktop/hud/CombatHud.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "desktop/hud/DrawListMath.hpp"
#include "desktop/hud/EnemyMarkers.hpp"
#include "desktop/hud/LowHealthWarning.hpp"

namespace velmaro::desktop {

// Returns false for points behind or almost at the camera, where dividing by w would mirror or
// blow up the result; `at` is then left untouched. A point beyond the window's sides still
// succeeds, so callers clamp if they need to.
bool CombatHud::project(const glm::mat4& view_projection, const glm::vec3& point,
                        glm::vec2 window, glm::vec2& at) {
    const glm::vec4 clip = view_projection * glm::vec4(point, 1.0f);
    if (clip.w <= 0.05f) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Window y runs downwards, hence the flipped sign: (0.5, 0.5) in a 1280 by 720 window lands at
    // (960, 180).
    at = {(ndc.x * 0.5f + 0.5f) * window.x, (0.5f - ndc.y * 0.5f) * window.y};
    return true;
}

void CombatHud::draw(ImDrawList* list, glm::vec2 window, const CombatEffects::Aim& aim,
                     const glm::mat4& view, const glm::mat4& projection,
                     const std::vector<engine::ScreenRect>& controls, Shown shown) {
    // Sizes are designed for a window 720 high and stop shrinking below 360, so the sights stay
    // legible.
    const float scale = std::max(window.y / 720.0f, 0.5f);
    std::vector<EnemyMarkers::Mark> marks =
        EnemyMarkers::place(aim.foes, aim.driven, view, projection, window, controls);
    // Filtered after placing, so switching one kind off does not change the input from which the
    // other was laid out.
    std::erase_if(marks, [&](const EnemyMarkers::Mark& m) {
        return m.edge ? !shown.edge_markers : !shown.enemy_bars;
    });
    EnemyMarkers::draw(list, marks, window.y / 720.0f);
    if (shown.sights) sights(list, window, aim, projection * view, scale);
    if (LowHealthWarning::warns(aim.health)) LowHealthWarning::draw(list, window, aim.clock);
    if (aim.since_hurt < CombatEffects::kHurt) {
        // Falls from 1 at the moment of the hit to 0 at kHurt; the check above keeps it from going
        // negative. The vignette and the wedge share it and so fade together.
        const float strength = 1.0f - aim.since_hurt / CombatEffects::kHurt;
        vignette(list, window, strength);
        if (aim.hurt_from) {
            // Seen from above in the camera's frame: 0 ahead, positive to the right.
            const glm::vec3 v = glm::vec3(view * glm::vec4(*aim.hurt_from, 1.0f));
            direction(list, window, strength, std::atan2(v.x, v.z));
        }
    }
}

void CombatHud::sights(ImDrawList* list, glm::vec2 window, const CombatEffects::Aim& aim,
                       const glm::mat4& view_projection, float scale) {
    if (aim.armed && aim.point) {
        glm::vec2 at;
        if (project(view_projection, *aim.point, window, at)) {
            // A point outside the view holds the crosshair at the window's edge instead of losing
            // it.
            at = glm::clamp(at, glm::vec2(0.0f), window);
            crosshair(list, at, scale, aim.on_enemy, aim.since_hit);
        }
    }
    if (aim.jet_sight) {
        glm::vec2 sight, target;
        // Locked needs a target that also projects, so `target` is read only once it has been
        // written. A target behind the camera leaves the sight unlocked in colour too.
        const bool locked =
            aim.jet_target && project(view_projection, *aim.jet_target, window, target);
        if (locked) {
            brackets(list, target, 22.0f * scale, 8.0f * scale, rgba(1.0f, 0.25f, 0.2f, 1.0f),
                     2.0f * scale);
        }
        if (project(view_projection, *aim.jet_sight, window, sight)) {
            gunsight(list, glm::clamp(sight, glm::vec2(0.0f), window), scale, locked,
                     aim.since_hit);
        }
    }
}

void CombatHud::crosshair(ImDrawList* list, glm::vec2 at, float scale, bool on_enemy,
                          float since_hit) {
    const ImU32 shadow = rgba(0.0f, 0.0f, 0.0f, 0.7f);
    const ImU32 colour = on_enemy ? rgba(1.0f, 0.25f, 0.2f, 1.0f) : rgba(1.0f, 1.0f, 1.0f, 0.95f);
    // Big and outlined, so it reads on a bright street as well as on a dark wall.
    const float gap = 7.0f * scale, tick = 12.0f * scale, width = 2.5f * scale;
    const glm::vec2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Ticks as filled bars: thick lines thin out on some drivers' line drawing.
    for (int pass = 0; pass < 2; ++pass) {
        // The whole shadow pass comes before the coloured one, so no part's shadow darkens a
        // neighbouring tick or the dot.
        const ImU32 c = pass == 0 ? shadow : colour;
        const float grow = pass == 0 ? 1.5f * scale : 0.0f;
        for (const glm::vec2& d : dirs) {
            const glm::vec2 a = at + d * gap, b = at + d * (gap + tick);
            // Swapping d's components widens the tick across its direction. At scale 1 the
            // right-hand bar spans 7 to 19 pixels from the centre and is 2.5 high; the shadow adds
            // 1.5 on each side.
            const glm::vec2 half = glm::abs(glm::vec2(d.y, d.x)) * (width * 0.5f) + grow;
            // The left and upper ticks run towards smaller coordinates, so min and max restore the
            // corner order the rectangle call expects.
            list->AddRectFilled(im(glm::min(a, b) - half), im(glm::max(a, b) + half), c);
        }
        list->AddCircleFilled(im(at), (pass == 0 ? 3.0f : 1.8f) * scale, c);
    }
    if (on_enemy) brackets(list, at, 20.0f * scale, 7.0f * scale, colour, width);
    hit_marker(list, at, scale, since_hit, 8.0f * scale);
}

// Four diagonal strokes round the sight for a moment after each hit.
void CombatHud::hit_marker(ImDrawList* list, glm::vec2 at, float scale, float since_hit,
                           float inner) {
    // Ends the mark before its opacity could drop below zero.
    if (since_hit >= CombatEffects::kHitMarker) return;
    const float a = 1.0f - since_hit / CombatEffects::kHitMarker;
    const float outer = inner + 8.0f * scale;
    for (int pass = 0; pass < 2; ++pass) {
        const ImU32 mark = pass == 0 ? rgba(0.0f, 0.0f, 0.0f, 0.6f * a) : rgba(1.0f, 1.0f, 1.0f, a);
        const float w = (pass == 0 ? 4.5f : 2.5f) * scale;
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                // Normalized so that `inner` and `outer` are true distances from the centre along
                // the diagonal.
                const glm::vec2 d = glm::normalize(glm::vec2(sx, sy));
                list->AddLine(im(at + d * inner), im(at + d * outer), mark, w);
            }
        }
    }
}

// A ring with a centre dot, red while an aircraft sits in the guns' cone.
void CombatHud::gunsight(ImDrawList* list, glm::vec2 at, float scale, bool locked,
                         float since_hit) {
    const ImU32 shadow = rgba(0.0f, 0.0f, 0.0f, 0.55f);
    const ImU32 colour = locked ? rgba(1.0f, 0.25f, 0.2f, 1.0f) : rgba(0.6f, 1.0f, 0.7f, 0.95f);
    const float radius = 14.0f * scale, width = 2.0f * scale;
    // Same radius but a wider stroke, so the shadow shows as a rim both inside and outside the
    // ring drawn over it.
    list->AddCircle(im(at), radius, shadow, 32, width + 2.0f * scale);
    list->AddCircle(im(at), radius, colour, 32, width);
    list->AddCircleFilled(im(at), 2.5f * scale, shadow);
    list->AddCircleFilled(im(at), 1.5f * scale, colour);
    // Starts outside the ring, so the strokes do not cross it.
    hit_marker(list, at, scale, since_hit, radius + 3.0f * scale);
}

// Four corners round a marked target.
void CombatHud::brackets(ImDrawList* list, glm::vec2 at, float radius, float arm, ImU32 colour,
                         float width) {
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            // `radius` is half the side of the square, not the distance to its corners. With
            // radius 22 and arm 8, each arm runs from 22 back to 14, leaving the middle of every
            // side open.
            const glm::vec2 corner = at + glm::vec2(sx, sy) * radius;
            list->AddLine(im(corner), im(corner - glm::vec2(sx * arm, 0.0f)), colour, width);
            list->AddLine(im(corner), im(corner - glm::vec2(0.0f, sy * arm)), colour, width);
        }
    }
}

// Red from every edge, thinning inwards.
void CombatHud::vignette(ImDrawList* list, glm::vec2 window, float strength) {
    const ImU32 edge = rgba(0.85f, 0.0f, 0.0f, 0.4f * strength);
    // The same red at zero opacity, so the blend changes only in transparency and does not darken
    // towards black.
    const ImU32 clear = rgba(0.85f, 0.0f, 0.0f, 0.0f);
    const float band = 0.12f * std::min(window.x, window.y);
    // Colours go clockwise from the upper left corner. The four bands overlap in the window's
    // corners, where the red is therefore deeper.
    list->AddRectFilledMultiColor({0, 0}, {window.x, band}, edge, edge, clear, clear);
    list->AddRectFilledMultiColor({0, window.y - band}, im(window), clear, clear, edge, edge);
    list->AddRectFilledMultiColor({0, 0}, {band, window.y}, edge, clear, clear, edge);
    list->AddRectFilledMultiColor({window.x - band, 0}, im(window), clear, edge, edge, clear);
}

// A wedge on a circle round the screen's centre, pointing the way the shot came from.
void CombatHud::direction(ImDrawList* list, glm::vec2 window, float strength, float angle) {
    const glm::vec2 centre = window * 0.5f;
    const float radius = 0.36f * std::min(window.x, window.y);
    // Angle 0 gives (0, -1), the top of the screen, and a quarter turn gives (1, 0), the right.
    const glm::vec2 out{std::sin(angle), -std::cos(angle)};
    const glm::vec2 side{-out.y, out.x};
    const float size = 0.05f * std::min(window.x, window.y);
    const glm::vec2 tip = centre + out * (radius + size);
    const glm::vec2 base = centre + out * radius;
    list->AddTriangleFilled(im(tip), im(base + side * size), im(base - side * size),
                            rgba(1.0f, 0.15f, 0.1f, 0.9f * strength));
    const float sweep = 0.35f;
    // The arc call measures from the right-hand side, so a quarter turn is taken off to match
    // `out`. It covers 0.35 radians, about 20 degrees, on each side of the wedge, just inside its
    // base.
    list->PathArcTo(im(centre), radius - 4.0f, angle - 1.5708f - sweep, angle - 1.5708f + sweep,
                    16);
    list->PathStroke(rgba(1.0f, 0.15f, 0.1f, 0.8f * strength), 0, 5.0f);
}

}  // namespace velmaro::desktop
