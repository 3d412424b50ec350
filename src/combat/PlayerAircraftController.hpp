#pragma once
// The player's side of the aircraft package on the jet: its sights. The flying car has no
// trigger of its own on the HUD, so the jet fires by itself: its guns whenever an enemy
// aircraft sits in the narrow gun cone, a rocket at one in the wider rocket cone whenever a
// rocket is ready. Enemy deaths count as kills only when this jet (or a child of it) is the
// killer.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class WeaponController;

class PlayerAircraftController : public engine::Component {
public:
    static constexpr float kRescan = 0.1f;

    engine::Ref<WeaponController> weapons;
    float gunCone = 8.0f;  // degrees
    float gunRange = 320.0f;
    float rocketCone = 25.0f;
    float rocketRange = 450.0f;

    engine::GameObject* in_sights() const { return sighted_.get(); }

    void update() override;

private:
    engine::GameObject* nearest_in_cone(float cone, float range) const;

    engine::Ref<engine::GameObject> sighted_;
    engine::Ref<engine::GameObject> rocketLock_;
    float rescan_ = 0.0f;
};

}  // namespace velmaro
