#pragma once
// A drop marker on the way to the destination; only its own effects show when the player
// passes it.

#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class HeroCtrl;

class DropPerson : public engine::Component {
public:
    static inline engine::Event<> OnDropingPosition;

    engine::Ref<engine::GameObject> mapPoint;
    bool once = false;
    // The robot that must bring the person here; an arrival with its hands empty is ignored.
    // Unset where nobody is carried (the vehicles' rescues, the arena's exit).
    engine::Ref<HeroCtrl> rescuer;
    // Scene bindings called, in order, after the marker's own steps (the gang levels' hand-over).
    std::vector<engine::Binding> reached;

    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace velmaro
