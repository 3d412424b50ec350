/*
 * Takes a snapshot of what the HUD's guides point at, read from the scene's tagged objects and the
 * minimap. of() copies positions and colours out, so the result does not follow objects that move
 * later. nearest() then searches that copy.
 */
#include "desktop/hud/MissionTargets.hpp"

#include <glm/geometric.hpp>
#include <limits>

#include "desktop/render/ModelLibrary.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "gameplay/MiniMap.hpp"
#include "scenes/MissionKit.hpp"

namespace velmaro::desktop {

namespace {

constexpr glm::vec4 kPlainColor{1.0f, 0.85f, 0.2f, 1.0f};

}  // namespace

MissionTargets MissionTargets::of(const engine::Scene& scene) {
    MissionTargets out;
    for (const engine::GameObject* o : scene.find_with_tag(MissionKit::kMapPointTag)) {
        out.points.push_back({o->transform().position(), color_of(*o)});
    }
    for (const engine::GameObject* o : scene.find_with_tag(kEnemyTag)) {
        out.enemies.push_back(o->transform().position());
    }
    if (const MiniMap* map = scene.find_component<MiniMap>()) {
        // An inactive form leaves player empty, and readers have to handle that.
        if (const engine::GameObject* form = map->target(); form && form->active_in_hierarchy()) {
            out.player = Player{form->transform().position(), form->transform().forward()};
        }
    }
    return out;
}

// The result points into points, so it is valid only while that vector is unchanged. On equal
// distances the earlier point wins.
const MissionTargets::Point* MissionTargets::nearest(glm::vec3 from) const {
    const Point* best = nullptr;
    float best_distance = std::numeric_limits<float>::max();
    for (const Point& p : points) {
        const float d = glm::distance(p.position, from);
        if (d < best_distance) {
            best_distance = d;
            best = &p;
        }
    }
    return best;
}

// The spot's marker (its other child) lends the guides its glow: green to pick up, orange to
// deliver.
glm::vec4 MissionTargets::color_of(const engine::GameObject& map_point) {
    const engine::GameObject* spot = map_point.parent();
    // A map point without a parent has no siblings to take a colour from.
    if (spot == nullptr) return kPlainColor;
    for (std::size_t i = 0; i < spot->child_count(); ++i) {
        const auto* r = spot->child(i)->get_component<engine::MeshRenderer>();
        if (r == nullptr || r->mesh != engine::MeshKind::model) continue;
        // A material set on the renderer wins over the colour stored in the model.
        if (!r->materials.empty() && r->materials[0]) return r->materials[0]->color;
        const Model& model = ModelLibrary::get(r->model_name);
        // A model with another rig is passed over and the search goes on with the next child.
        if (model.rig == Rig::marker && !model.parts.empty()) return model.parts[0].look.color;
    }
    return kPlainColor;
}

}  // namespace velmaro::desktop
