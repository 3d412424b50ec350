#pragma once
// A drop marker on the way to the destination; only its own effects show when the player
// passes it.

#include "engine/Component.hpp"
#include "engine/Event.hpp"

namespace velmaro {

class DropPerson : public engine::Component {
public:
    static inline engine::Event<> OnDropingPosition;
};

}  // namespace velmaro
