#pragma once
// Marks the robot battle's opening cutscene group; the battle handler runs the cutscene, this
// component has no behaviour of its own.

#include "engine/core/Component.hpp"

namespace velmaro {

class RobotBattleCutSceneHandler : public engine::Component {};

}  // namespace velmaro
