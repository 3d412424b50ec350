#pragma once
// The stop volume in front of a traffic car: while the player or an enemy stands in it the
// car waits and its wheels stop turning; it drives on when they step out.

#include <vector>

#include <string>
#include <vector>

#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "platform/PathMover.hpp"

namespace velmaro {

class TrafficController : public engine::Component {
public:
    // The tags of what the car stops for, for its trigger's hearing.
    static inline const std::vector<std::string> kHeardTags{"Player", "Enemy"};

    engine::Ref<platform::PathMover> car;
    std::vector<engine::Ref<engine::AnimationPlayer>> wheelAnims;

    void on_trigger_enter(engine::GameObject& other) override { hold(other); }
    void on_trigger_stay(engine::GameObject& other) override { hold(other); }
    void on_trigger_exit(engine::GameObject& other) override;

    static bool stops_for(const engine::GameObject& other);

private:
    void hold(engine::GameObject& other);
};

}  // namespace velmaro
