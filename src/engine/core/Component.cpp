/*
 * Links a component to its object and scene: enabling or disabling it passes through the scene
 * while the object is built and active, and sequences are run by the scene's runner under this
 * component's ownership. Otherwise set_enabled() just records the flag.
 */
#include "engine/core/Component.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroyed_ && object_ != nullptr && object_->active_in_hierarchy() &&
           object_->built_ && !object_->destroy_pending_;
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Scene& s = scene();
    if (!object_->built_ || s.unloading_ || !object_->active_in_hierarchy()) return;
    if (on && !live_ && !destroyed_) {
        if (!awoken_) {
            // Set before the call, so that awake() switching enabled off and on again cannot run
            // it twice.
            awoken_ = true;
            awake();
        }
        s.component_live(*this);
    } else if (!on && live_) {
        // A disabled component keeps its sequences; only its object going inactive ends them.
        s.component_dead(*this, false);
    }
}

SequenceHandle Component::start_sequence(Sequence sequence, std::string name) {
    // An unloading scene starts nothing; the caller gets an empty handle.
    if (scene().unloading_) return {};
    return scene().sequences().start(*this, std::move(sequence), std::move(name));
}

void Component::stop_sequence(SequenceHandle handle) { scene().sequences().stop(handle); }

void Component::stop_sequence(const std::string& name) {
    scene().sequences().stop_named(*this, name);
}

void Component::stop_all_sequences() {
    // Loops over a copy, so the iteration stays valid if stopping a sequence changes sequences_.
    auto ids = sequences_;
    for (std::uint64_t id : ids) scene().sequences().stop(SequenceHandle{id});
}

}  // namespace engine
