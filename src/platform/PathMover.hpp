#pragma once
// The spline path mover package: carries its object along a route. Mission scripts start,
// pause and stop their walkers and vehicles with it; traffic cars wait behind a stop volume.
// The default is platform::SplinePathMover, a Catmull-Rom curve through the route's points.

#include "engine/core/Component.hpp"

namespace platform {

class PathMover : public engine::Component {
public:
    // From the start of the route, facing along it.
    virtual void start_moving() = 0;
    // Holds still for `seconds` of game time, then goes on by itself.
    virtual void pause_for(float seconds) = 0;
    // Holds still until resume(); turns a timed pause into an open one.
    virtual void pause() = 0;
    // Goes on from where it is; does nothing to a mover that was stopped or never started.
    virtual void resume() = 0;
    // Stays where it is for good, until the next start_moving().
    virtual void stop() = 0;

    // Started, not stopped, not at the end of an open route (paused or not).
    virtual bool is_moving() const = 0;
    virtual bool is_paused() const = 0;
};

}  // namespace platform
