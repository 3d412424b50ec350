#pragma once
// The particle-effects package's effects that do more than one particle system can: the
// meteor shower, burning rocks raining from a source point onto the ground below it for a
// while. The default is platform::MeteorShower.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace platform {

class MeteorShowerEffect : public engine::Component {
public:
    // The point the rocks fall from; the shower follows it while it rains. Until one is set
    // the effect's own object is the source.
    virtual void set_source(engine::Ref<engine::GameObject> source) = 0;
    virtual engine::GameObject* source() const = 0;
    virtual bool is_raining() const = 0;
};

}  // namespace platform
