#pragma once
// A controls tutorial overlay: the level timer waits while the player reads it.

#include "engine/core/Component.hpp"

namespace velmaro {

class TutorialOverlay : public engine::Component {
public:
    void on_enable() override;
    void Close();
};

}  // namespace velmaro
