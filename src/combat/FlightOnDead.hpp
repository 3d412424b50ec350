#pragma once
// The aircraft package's death hook: an aircraft's damage handling calls OnDead on every such
// component of the aircraft when its hit points run out, with the killer, which may be gone
// already (null) by then.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace velmaro {

class FlightOnDead : public engine::Component {
public:
    virtual void OnDead(engine::GameObject* killer) = 0;
};

}  // namespace velmaro
