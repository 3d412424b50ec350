#pragma once
// Keeps a following camera on the near side of walls: how far back from its target a camera
// may stand before scenery comes between them.

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace velmaro {

class CameraClearance {
public:
    // Room kept between the camera and the surface it backs onto, metres.
    static constexpr float kMargin = 0.3f;

    // The distance from `pivot` toward `wanted` that is free of colliders in `mask`, less the
    // margin, but at least `closest`. Colliders of `target` and its children never block.
    static float free_distance(engine::Scene& scene, const glm::vec3& pivot,
                               const glm::vec3& wanted, const engine::GameObject* target,
                               std::uint32_t mask, float closest);

private:
    static bool belongs_to(const engine::GameObject& object, const engine::GameObject* target);
};

}  // namespace velmaro
