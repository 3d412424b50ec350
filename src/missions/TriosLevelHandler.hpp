#pragma once
// The gang levels: a cutscene of the shooting, then two wounded civilians to rescue; the
// second one's spot is sent as the new pick-up position.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "level/LevelModel.hpp"

namespace velmaro {

class TriosLevelHandler : public engine::Component {
public:
    static inline engine::Event<> ShowLevelObjective;
    static inline engine::Event<MarkerRef> SetPickUpPosition;
};

}  // namespace velmaro
