#pragma once
// The player bot's hands: the same inputs a person has. The stick and the view pad are the
// named joystick axes, the on-screen controls are pressed through their bindings when they
// are on show and can be pressed, and the back key is the back key. The view pad never
// swings the view faster than the limits allow.

#include <set>
#include <string>

#include "autoplay/HumanLimits.hpp"
#include "engine/core/Scene.hpp"

namespace velmaro {

class Controls {
public:
    explicit Controls(const HumanLimits& limits) : limits_(limits) {}

    void stick(float h, float v);
    // Asks the view to turn by `yaw` degrees right and `pitch` degrees up this frame; the pad
    // is dragged as far as the turn rate allows. Learns the pad's speed from what it sees.
    void turn_view(float yaw, float pitch, float observed_yaw, float dt);
    void plane(float h, float v);

    bool can_press(engine::Scene& scene, const std::string& binding, const std::string& arg = {}) const;
    // True when the control was on show and pressed.
    bool click(engine::Scene& scene, const std::string& binding, const std::string& arg = {});
    // Holds a control down (true) or lets it go; releasing a control not held does nothing.
    void hold(engine::Scene& scene, const std::string& binding, const std::string& arg, bool down);
    bool holding(const std::string& binding) const { return held_.count(binding) != 0; }
    void back_key(bool down);
    // Lets go of everything: sticks centred, held controls released.
    void let_go(engine::Scene* scene);

private:
    HumanLimits limits_;
    std::set<std::string> held_;
    float pad_speed_ = 160.0f;  // degrees a second at full drag, as learned
    float last_drag_ = 0.0f;
};

}  // namespace velmaro
