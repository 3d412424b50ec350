/*
 * Gives the mission spots their shared arrival check, marker hiding and binding calls; it holds no
 * state of its own.
 */
#include "missions/SpotMarker.hpp"

#include <functional>

#include "engine/render/MeshRenderer.hpp"
#include "gameplay/HeroCtrl.hpp"

namespace velmaro {

void SpotMarker::hide_marker(engine::GameObject& spot) {
    engine::GameObject* marker = spot.child(kMarkerChild);
    if (marker == nullptr) return;
    std::vector<engine::MeshRenderer*> models;
    marker->get_components_in_children(models, true);
    for (engine::MeshRenderer* model : models) model->visible = false;
}

bool SpotMarker::brings_person(const engine::Ref<HeroCtrl>& rescuer) {
    const HeroCtrl* robot = rescuer.get();
    return robot == nullptr || robot->isPersonInHand;
}

void SpotMarker::call(const std::vector<engine::Binding>& bindings) {
    // The calls are copied out before the first one runs, because a call may end the spot that
    // owns the bindings. Empty bindings are left out.
    std::vector<std::function<void()>> calls;
    for (const engine::Binding& b : bindings) {
        if (b.call) calls.push_back(b.call);
    }
    for (const auto& c : calls) c();
}

}  // namespace velmaro
