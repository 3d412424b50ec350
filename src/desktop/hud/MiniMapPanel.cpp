/*
 * Paints a square map that turns with the view around the player. All layers share one conversion:
 * the ground offset from the player goes through on_panel, which turns it so the heading points
 * up, and is then scaled by half the side over the reach. The order in draw is the stacking order:
 * ground, streets, zones and pad inside a clip rectangle, then enemies, spots, arrow and frame
 * outside it. Streets, zones and the pad need a city; the rest needs only the targets.
 */
#include "desktop/hud/MiniMapPanel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "desktop/hud/DrawListMath.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "gameplay/MiniMap.hpp"
#include "state/GameConstants.hpp"

namespace velmaro::desktop {

namespace {

// ImGui's conversion limits each part to 0..1, so a colour out of range does not wrap.
ImU32 im_color(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

constexpr glm::vec4 kGround{0.1f, 0.14f, 0.12f, 0.78f};
constexpr glm::vec4 kStreet{0.5f, 0.53f, 0.58f, 0.5f};
constexpr glm::vec4 kFrame{1.0f, 1.0f, 1.0f, 0.55f};
constexpr glm::vec4 kOutline{0.02f, 0.03f, 0.05f, 0.9f};
constexpr glm::vec4 kPad{0.85f, 0.15f, 0.15f, 0.9f};
constexpr glm::vec4 kEnemy{1.0f, 0.25f, 0.2f, 0.95f};
// Zones are painted over the streets, so their fill stays faint enough for the grid to show
// through.
constexpr glm::vec4 kZone{1.0f, 0.7f, 0.15f, 0.28f};
constexpr glm::vec4 kZoneEdge{1.0f, 0.75f, 0.2f, 0.8f};

// The way ahead on the ground: the view's, else the player's, else north.
glm::vec2 heading_of(const engine::Scene& scene, const MissionTargets& targets) {
    glm::vec3 ahead{0.0f};
    if (const engine::Camera* camera = engine::Camera::current(scene)) {
        ahead = camera->transform().forward();
    }
    glm::vec2 flat{ahead.x, ahead.z};
    // A camera looking almost straight down has hardly any ground direction, and normalising the
    // remainder would make the map spin on tiny movements. The player's facing takes over below
    // 0.05.
    if (glm::length(flat) < 0.05f && targets.player) {
        flat = {targets.player->forward.x, targets.player->forward.z};
    }
    // A zero vector cannot be normalised, so north (positive z) stands in.
    return glm::length(flat) < 1e-4f ? glm::vec2(0.0f, 1.0f) : glm::normalize(flat);
}

// A direction on the ground as the map shows it (y down).
glm::vec2 on_panel(glm::vec2 ground, glm::vec2 heading) {
    // The heading must have unit length, or the map would stretch. With heading (0, 1), right is
    // (1, 0), and a ground offset of (3, 4) becomes (3, -4): right and up on the screen.
    const glm::vec2 right{heading.y, -heading.x};
    return {glm::dot(ground, right), -glm::dot(ground, heading)};
}

}  // namespace

MiniMapPanel::Spot MiniMapPanel::to_panel(glm::vec3 world, glm::vec3 centre, glm::vec2 heading,
                                          float reach, glm::vec2 middle, float half_side) {
    const glm::vec2 offset =
        on_panel({world.x - centre.x, world.z - centre.z}, heading) * (half_side / reach);
    // The map is square, so the larger of the two offsets decides, not the distance. With a reach
    // of 160 m, a place 200 m away fits on a diagonal (about 141 m each way) but not straight
    // ahead.
    const float extent = std::max(std::abs(offset.x), std::abs(offset.y));
    if (extent <= half_side) return {middle + offset, false};
    // Both parts shrink by one factor, which keeps the direction. On a half side of 95 px, a place
    // 320 m right and 80 m ahead lands at (190, -47.5) and is pulled in to (95, -23.75).
    return {middle + offset * (half_side / extent), true};
}

std::vector<MiniMapPanel::Quad> MiniMapPanel::zones(const City& city, int level, glm::vec3 centre,
                                                    glm::vec2 heading, float reach,
                                                    glm::vec2 middle, float half_side) {
    std::vector<Quad> out;
    if (!GameConstants::is_vehicle_level(level)) return out;
    const float k = half_side / reach;
    // Corners are not pulled to the rim as to_panel would do, since moving them one by one would
    // bend the rectangle.
    auto at = [&](float x, float z) {
        return middle + on_panel({x - centre.x, z - centre.z}, heading) * k;
    };
    for (const ConversionZone& zone : city.conversion_zones) {
        const GroundRect& a = zone.area;
        // Clockwise on the screen, whose y runs down where the ground's z runs up.
        out.push_back({at(a.min_x, a.min_z), at(a.min_x, a.max_z), at(a.max_x, a.max_z),
                       at(a.max_x, a.min_z)});
    }
    return out;
}

bool MiniMapPanel::shown(const engine::Scene& scene) {
    // The map needs an enabled MiniMap and a target that is itself active; with no target set it
    // counts as not shown.
    const MiniMap* map = scene.find_component<MiniMap>();
    return map != nullptr && map->is_active_and_enabled() && map->target() != nullptr &&
           map->target()->active_in_hierarchy();
}

engine::ScreenRect MiniMapPanel::rect(glm::vec2 window) {
    // Only the height sets the scale, so the panel stays square at any aspect: 190 px at (24, 156)
    // on a height of 720, 285 px at (36, 234) on 1080.
    const float scale = window.y / 720.0f;
    return {glm::vec2(kInset, kTop) * scale, glm::vec2(kSide * scale)};
}

void MiniMapPanel::draw(ImDrawList* list, const engine::Scene& scene,
                        const MissionTargets& targets, glm::vec2 window) const {
    // The player is the centre of everything below, so without one not even the ground is drawn.
    if (!targets.player) return;
    const float scale = window.y / 720.0f;
    const engine::ScreenRect panel = rect(window);
    const float half = panel.size.x * 0.5f;
    const glm::vec2 middle = panel.center();
    const glm::vec3 centre = targets.player->position;
    const glm::vec2 heading = heading_of(scene, targets);
    const float rounding = 14.0f * scale;

    painter_.rect(list, {middle - half, glm::vec2(half * 2.0f)}, kGround, rounding);
    // Streets and zones run past the map's edge and rely on this clip. It has to be popped before
    // the spots, whose dots sit on the rim.
    list->PushClipRect(im(middle - half), im(middle + half), true);
    streets(list, centre, heading, middle, half);
    shade_zones(list, centre, heading, middle, half, scale);
    if (city_ != nullptr) {
        // The pad shows only while its centre is within reach; unlike a spot it is not held on the
        // rim.
        const Spot pad = to_panel(city_->hospital_pad.position, centre, heading, kReach, middle, half);
        if (!pad.clamped) {
            // The pad is drawn at the map's scale, but never smaller than 4 reference pixels, so
            // it stays visible.
            const float r = std::max(4.0f * scale, city_->hospital_pad.radius * half / kReach);
            list->AddCircleFilled(im(pad.at), r, im_color(kPad), 20);
            const float arm = r * 0.55f, bar = std::max(1.5f, r * 0.22f);
            list->AddRectFilled(im(pad.at - glm::vec2(arm, bar)), im(pad.at + glm::vec2(arm, bar)),
                                IM_COL32_WHITE);
            list->AddRectFilled(im(pad.at - glm::vec2(bar, arm)), im(pad.at + glm::vec2(bar, arm)),
                                IM_COL32_WHITE);
        }
    }
    list->PopClipRect();

    // The enemies within reach, small and red under the spots.
    for (const glm::vec3& e : targets.enemies) {
        const Spot s = to_panel(e, centre, heading, kReach, middle, half);
        if (!s.clamped) list->AddCircleFilled(im(s.at), 3.5f * scale, im_color(kEnemy), 10);
    }
    // The spots, those out of reach a little smaller on the rim.
    const float inner = half - 7.0f * scale;
    // Spots are placed on a half side 7 reference pixels smaller, so a rim dot of radius 5 with
    // its outline of 2 ends at the map's edge. That also shrinks their scale a little: at a height
    // of 720, 80 m is 44 px from the middle here and 47.5 px on the streets.
    for (const MissionTargets::Point& p : targets.points) {
        const Spot s = to_panel(p.position, centre, heading, kReach, middle, inner);
        const float r = (s.clamped ? 5.0f : 7.0f) * scale;
        list->AddCircleFilled(im(s.at), r + 2.0f * scale, im_color(kOutline), 16);
        list->AddCircleFilled(im(s.at), r, im_color(p.color), 16);
    }

    // The player: an arrowhead the way the form faces.
    glm::vec2 facing = on_panel({targets.player->forward.x, targets.player->forward.z}, heading);
    // The facing is turned by the view's heading, so the arrow points up only when the form faces
    // the way the camera looks. A form facing straight up or down has no ground direction and gets
    // an upward arrow.
    facing = glm::length(facing) < 1e-4f ? glm::vec2(0.0f, -1.0f) : glm::normalize(facing);
    const glm::vec2 side{-facing.y, facing.x};
    const float size = 9.0f * scale;
    // The third point lies only 0.4 of the size behind the middle while the wings lie a full size
    // back, which cuts the notch in the tail.
    const ImVec2 arrow[4] = {im(middle + facing * size * 1.3f), im(middle - facing * size + side * size),
                             im(middle - facing * size * 0.4f), im(middle - facing * size - side * size)};
    list->AddConvexPolyFilled(arrow, 4, IM_COL32_WHITE);
    list->AddPolyline(arrow, 4, im_color(kOutline), ImDrawFlags_Closed, 1.5f * scale);
    // The frame comes last so that it covers the edges of the layers beneath.
    painter_.frame(list, {middle - half, glm::vec2(half * 2.0f)}, kFrame, rounding, 2.0f * scale);
}

// Where the flying car only hovers: over the streets, under the pad and the spots.
void MiniMapPanel::shade_zones(ImDrawList* list, glm::vec3 centre, glm::vec2 heading,
                               glm::vec2 middle, float half_side, float scale) const {
    if (city_ == nullptr) return;
    for (const Quad& quad :
         zones(*city_, GameConstants::currentLevel, centre, heading, kReach, middle, half_side)) {
        // The corners keep the clockwise order that zones gives them, which ImGui's smoothed fill
        // edge depends on.
        const ImVec2 corners[4] = {im(quad[0]), im(quad[1]), im(quad[2]), im(quad[3])};
        list->AddConvexPolyFilled(corners, 4, im_color(kZone));
        list->AddPolyline(corners, 4, im_color(kZoneEdge), ImDrawFlags_Closed, 1.5f * scale);
    }
}

// The street grid: a line down every street, as wide as the street at the map's scale.
void MiniMapPanel::streets(ImDrawList* list, glm::vec3 centre, glm::vec2 heading, glm::vec2 middle,
                           float half_side) const {
    // The block size is a divisor below, so a city without one has no grid to draw.
    if (city_ == nullptr || city_->block_size <= 0.0f || city_->size <= 0.0f) return;
    const float origin = -city_->size / 2.0f;
    const float far = origin + city_->size;
    const float width = std::max(1.5f, city_->street_width * half_side / kReach);
    // Rounding guards the last street: a quotient of 3.9999 would otherwise be cut to 3.
    const int lines = static_cast<int>(std::round(city_->size / city_->block_size));
    auto line = [&](glm::vec3 a, glm::vec3 b) {
        // Unclamped: the clip rectangle cuts what runs off the map.
        const glm::vec2 pa = middle + on_panel({a.x - centre.x, a.z - centre.z}, heading) *
                                          (half_side / kReach);
        const glm::vec2 pb = middle + on_panel({b.x - centre.x, b.z - centre.z}, heading) *
                                          (half_side / kReach);
        list->AddLine(im(pa), im(pb), im_color(kStreet), width);
    };
    // The city is centred on the world's origin and both borders get a street, so there is one
    // more line than blocks. A size of 400 with blocks of 100 gives five lines each way, from -200
    // to 200.
    for (int k = 0; k <= lines; ++k) {
        const float at = origin + static_cast<float>(k) * city_->block_size;
        line({at, 0.0f, origin}, {at, 0.0f, far});
        line({origin, 0.0f, at}, {far, 0.0f, at});
    }
}

}  // namespace velmaro::desktop
