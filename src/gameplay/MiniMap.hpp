#pragma once
// The minimap's view: it hangs high above the form the player drives, looking straight down,
// and the game switches which form that is.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class MiniMap : public engine::Component {
public:
    float height = 120.0f;  // metres above the target

    void set_target(engine::GameObject* target) {
        target_ = engine::Ref<engine::GameObject>(target);
    }
    engine::GameObject* target() const { return target_.get(); }

    void late_update() override;

private:
    engine::Ref<engine::GameObject> target_;
};

}  // namespace velmaro
