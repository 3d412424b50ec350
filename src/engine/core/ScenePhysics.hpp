#pragma once

namespace engine {

class Scene;

// The physics world of one scene, stepped by the frame at the fixed step. After simulating
// it dispatches the trigger and collision hooks of the step.
class ScenePhysics {
public:
    virtual ~ScenePhysics() = default;
    virtual void step(float seconds) = 0;
};

}  // namespace engine
