#pragma once
// What a scene connects a control to: the handler's name as scripts and tests address it
// ("Class.Operation"), its argument text if any, and the call itself.

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Ref.hpp"

namespace engine {

struct Binding {
    // Which moment of a button's use the binding answers.
    enum class On { click, press, release };

    std::string name;
    std::string arg;
    std::function<void()> call;
    On on = On::click;
};

// A call that does nothing once `target` has died, for bindings and animation events that
// outlive the component they call: weak_call(hud, [](Hud& h) { h.OnFireDown(); }).
// Extra arguments of the call (a slider's value) are passed on after the target.
template <typename T, typename F>
auto weak_call(T& target, F action) {
    return [ref = Ref<T>(target), action = std::move(action)](auto&&... args) {
        if (T* t = ref.get()) action(*t, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
