/*
 * Holds its transform height metres above the target, keeping its rotation; without a target it
 * stays put.
 */
#include "gameplay/MiniMap.hpp"

#include "engine/core/Transform.hpp"

namespace velmaro {

void MiniMap::late_update() {
    const engine::GameObject* t = target_.get();
    if (t == nullptr) return;
    const glm::vec3 p = t->transform().position();
    transform().set_position({p.x, p.y + height, p.z});
}

}  // namespace velmaro
