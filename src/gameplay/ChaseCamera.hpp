#pragma once
// The car's and the flying car's camera: behind and above its target, swinging round with
// the target's heading a little late, and pulled in when a building stands between them.

#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace velmaro {

class ChaseCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;

    float distance = 7.5f;     // behind the target, metres
    float height = 2.8f;       // above it
    float look_height = 1.0f;  // the point it looks at, above the target's origin
    float closest = 1.5f;
    float follow = 5.0f;  // share of the way to its place per second
    std::uint32_t obstacle_mask = engine::PhysicsWorld::kDefaultRaycastLayers;

    void on_enable() override;
    void update() override;

private:
    void place(float share);

    float heading_ = 0.0f;
};

}  // namespace velmaro
