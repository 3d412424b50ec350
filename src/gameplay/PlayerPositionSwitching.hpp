#pragma once
// Swaps the robot for the jet and back on the spot, for scenes that use it: the new form
// appears where the old one was (position only) after its morph effect has played for 4 s.
// The morph effects stay on.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

class PlayerPositionSwitching : public engine::Component {
public:
    using Group = engine::Ref<engine::GameObject>;

    static constexpr float kMorphSeconds = 4.0f;

    Group robot;
    Group jet;
    Group robotcam;
    Group jetcam;
    Group robotToJet;
    Group jetToRobot;

    void ConvertyToJet();
    void ConvertyToRobot();

private:
    engine::Sequence RobotToJet();
    engine::Sequence JetToRobot();
};

}  // namespace velmaro
