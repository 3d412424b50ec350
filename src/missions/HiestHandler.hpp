#pragma once
// The robbery incident: reveals the criminals and asks for the objective at once.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class HiestHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;

    engine::Ref<engine::GameObject> realCriminals;
    engine::Ref<engine::GameObject> pickingPosition;

    void on_enable() override;
    // Bound in scene data.
    void ShowPickingPosition();
};

}  // namespace velmaro
