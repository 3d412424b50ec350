#pragma once
// The record of one level, on its child group of the level configuration: what kind of
// mission it is, where the player starts, where the person to rescue waits, how many enemies
// must fall and the objective the player reads. Written by the scene data only.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace velmaro {

// A scene object of which only the world position and rotation count.
using MarkerRef = engine::Ref<engine::GameObject>;

// "Name (x, y, z)" of a marker's world position, or "none", for the diagnostic log.
std::string describe_marker(const MarkerRef& marker);

class LevelModel : public engine::Component {
public:
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    std::string objectiveText;
    MarkerRef startPosition;
    MarkerRef pickingPosition;
    int criminalCount = 0;
    bool isDualLevel = false;
};

}  // namespace velmaro
