#pragma once
// A homing missile. Every frame after the updates it turns to the scene's "Target" and moves
// its fixed distance forward, so its speed follows the frame rate. Its first contact ends the
// flight: striking an enemy names the enemy and the missile (the coordinator destroys the
// missile and applies the damage), and every contact blows up where it happens. A missile
// that never touches anything is removed once its life is over.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/Collision.hpp"

namespace velmaro {

class HomingMissile_Launcher : public engine::Component {
public:
    static inline engine::Event<engine::GameObject&, HomingMissile_Launcher&> RocketFired;

    static constexpr float kAfterImpact = 5.0f;
    // A missile with nothing to steer at would stay where it was made for ever.
    static constexpr float kLongestLife = 10.0f;

    engine::Ref<engine::GameObject> target;
    engine::Template explosion;
    float velocity = 1.5f;  // metres per frame
    bool followTarget = true;

    void DestroyGameobject();

    void start() override;
    void late_update() override;
    void on_collision_enter(const engine::Collision& collision) override;

private:
    void explode();
    engine::Sequence Expire();
};

}  // namespace velmaro
