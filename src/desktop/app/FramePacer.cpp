/*
 * Works out from a running schedule when the next frame may start and sleeps until then; a moment
 * already past makes the sleep return at once.
 */
#include "desktop/app/FramePacer.hpp"

#include <thread>

namespace velmaro::desktop {

FramePacer::FramePacer(double fps) : period_(fps > 0.0 ? 1.0 / fps : 0.0) {}

FramePacer::Clock::time_point FramePacer::deadline(Clock::time_point now) {
    if (!pacing()) return now;
    const auto period = std::chrono::duration_cast<Clock::duration>(period_);
    if (!started_ || now - next_ > period * kMostBehind) {
        started_ = true;
        next_ = now;
    }
    // At 50 fps, starting at 0 ms, deadlines fall at 20, 40 and 60 ms.
    next_ += period;
    return next_;
}

void FramePacer::wait() {
    if (!pacing()) return;
    std::this_thread::sleep_until(deadline(Clock::now()));
}

}  // namespace velmaro::desktop
