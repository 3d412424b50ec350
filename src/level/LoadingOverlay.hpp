#pragma once
// The loading overlay that covers the screen while a level is set up: the coordinator's
// `loading` object. The opening cutscenes take it away on their timetables; a level without
// one lifts it as soon as its group is live.

#include "engine/core/Component.hpp"

namespace velmaro {

class LoadingOverlay : public engine::Component {
public:
    static void hide();

    // Placed in the group of a level that has no cutscene of its own: lifts the overlay one
    // frame after the group becomes active.
    void start() override;

private:
    engine::Sequence lift();
};

}  // namespace velmaro
