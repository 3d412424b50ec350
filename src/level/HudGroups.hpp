#pragma once
// Small helpers for the HUD's scene references, which may be unset or already destroyed.

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro::hud {

inline void set_active(const engine::Ref<engine::GameObject>& group, bool on) {
    if (engine::GameObject* o = group.get()) o->set_active(on);
}

}  // namespace velmaro::hud
