#pragma once
// Holds the frame loop to a steady rate with no display to do it: a frame cap with vsync
// off. Deadlines follow a fixed
// schedule, so one slow frame does not shift every later one; after a long stall the
// schedule restarts rather than racing to catch up.

#include <chrono>

namespace velmaro::desktop {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // Frames that may be owed before the schedule gives up on them.
    static constexpr int kMostBehind = 3;

    // `fps` <= 0: no pacing, every deadline is now.
    explicit FramePacer(double fps);

    bool pacing() const { return period_.count() > 0.0; }
    // The moment the next frame may start, for a frame that ended at `now`.
    Clock::time_point deadline(Clock::time_point now);
    // Sleeps until the next deadline.
    void wait();

private:
    std::chrono::duration<double> period_;
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace velmaro::desktop
