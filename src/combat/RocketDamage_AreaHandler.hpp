#pragma once
// A trigger volume that a missile blows up in: 200 damage to the enemy it belongs to (when
// it belongs to one), the missile hidden at once with a blast and removed a second later.
// It reacts to every missile that enters.

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace velmaro {

class RocketDamage_AreaHandler : public engine::Component {
public:
    static constexpr float kDamage = 200.0f;
    static constexpr float kRemoveMissileAfter = 1.0f;

    // The tags of what it reacts to, for its trigger's hearing.
    static inline const std::vector<std::string> kHeardTags{"Rocket"};

    bool isEnemy = false;

    void on_trigger_enter(engine::GameObject& other) override;

private:
    void remove_missile(engine::GameObject& missile);
};

}  // namespace velmaro
