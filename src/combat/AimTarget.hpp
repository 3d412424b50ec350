#pragma once
// The scene's one "Target", the point every homing missile steers at. It rides in front of
// the robot's aim; when a living enemy stands within the lock cone and in clear view, it sits
// on that enemy instead, so a rocket fired roughly its way finds it.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class AimTarget : public engine::Component {
public:
    static constexpr const char* kTag = "Target";
    static constexpr float kRescan = 0.1f;  // seconds between lock choices
    static constexpr int kMostSightChecks = 3;

    // The robot whose aim it follows; the coordinator's robot when unset.
    engine::Ref<engine::GameObject> shooter;
    float aimDistance = 60.0f;  // metres ahead when nothing is locked
    float aimHeight = 1.4f;
    float lockRange = 120.0f;
    float lockCone = 30.0f;  // degrees either side of the robot's heading

    engine::GameObject* locked() const { return locked_.get(); }

    void update() override;

private:
    engine::GameObject* robot() const;
    engine::GameObject* choose_lock(const engine::GameObject& robot) const;
    bool in_view(const engine::GameObject& robot, const engine::GameObject& enemy) const;
    static glm::vec3 aim_point(const engine::GameObject& enemy);

    engine::Ref<engine::GameObject> locked_;
    float rescan_ = 0.0f;
};

}  // namespace velmaro
