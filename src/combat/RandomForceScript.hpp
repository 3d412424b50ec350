#pragma once
// A prop that something keeps shoving: a steady push along its own forward axis, every
// frame, so the push grows with the frame rate.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/RigidBody.hpp"

namespace velmaro {

class RandomForceScript : public engine::Component {
public:
    static constexpr float kForce = 100.0f;

    engine::Ref<engine::RigidBody> rb;

    void update() override;
};

}  // namespace velmaro
