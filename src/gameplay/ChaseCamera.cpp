/*
 * Eases a stored heading toward the target's yaw and backs the camera off along it as far as
 * CameraClearance allows; enabling snaps into place, each update eases.
 */
#include "gameplay/ChaseCamera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.hpp"
#include "gameplay/CameraClearance.hpp"

namespace velmaro {

void ChaseCamera::on_enable() {
    if (const engine::GameObject* t = target.get()) heading_ = t->transform().euler_angles().y;
    place(1.0f);
}

// The cap keeps a long frame from overshooting; at 5 per second, 0.02 s covers a tenth.
void ChaseCamera::update() { place(std::min(1.0f, follow * engine::Time::delta_time())); }

void ChaseCamera::place(float share) {
    const engine::GameObject* t = target.get();
    if (t == nullptr) return;
    const float wanted = t->transform().euler_angles().y;
    // The remainder takes the short way round: from 350 to 10 it is +20, not -340.
    heading_ += std::remainder(wanted - heading_, 360.0f) * share;
    const glm::quat turn = glm::angleAxis(glm::radians(heading_), glm::vec3(0, 1, 0));
    const glm::vec3 look = t->transform().position() + glm::vec3(0.0f, look_height, 0.0f);
    const glm::vec3 behind =
        turn * glm::vec3(0.0f, 0.0f, -distance) + glm::vec3(0.0f, height, 0.0f);
    const float room =
        CameraClearance::free_distance(scene(), look, look + behind, t, obstacle_mask, closest);
    const glm::vec3 at = look + glm::normalize(behind) * room;
    transform().set_position(at);
    transform().look_at(look);
}

}  // namespace velmaro
