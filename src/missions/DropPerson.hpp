#pragma once
// A drop marker on the way to the destination; only its own effects show when the player
// passes it.

#include <vector>

#include "engine/Binding.hpp"
#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace velmaro {

class DropPerson : public engine::Component {
public:
    static inline engine::Event<> OnDropingPosition;

    engine::Ref<engine::GameObject> mapPoint;
    bool once = false;
    // Scene bindings called, in order, after the marker's own steps (the gang levels' hand-over).
    std::vector<engine::Binding> reached;

    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace velmaro
