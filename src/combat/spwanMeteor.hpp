#pragma once
// A trigger zone that calls down a meteor shower on the player standing in it: one shower
// at a time, the next one ten seconds after the last began, for as long as the player stays.

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"

namespace velmaro {

class spwanMeteor : public engine::Component {
public:
    static constexpr float kShowerSeconds = 10.0f;
    // The tag of who calls the shower down, for its trigger's hearing.
    static inline const std::vector<std::string> kHeardTags{"Player"};

    engine::Template meteor;  // carries the particle package's meteor-shower effect
    engine::Ref<engine::GameObject> spawnPoint;
    bool isFiringMeteor = false;

    void on_trigger_enter(engine::GameObject& other) override { player_inside(other); }
    void on_trigger_stay(engine::GameObject& other) override { player_inside(other); }

private:
    void player_inside(engine::GameObject& other);
    engine::Sequence ShowerRunning();
};

}  // namespace velmaro
