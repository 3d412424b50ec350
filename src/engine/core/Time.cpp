/*
 * Advances the process-wide clock by a frame, or puts it back to a known start.
 */
#include "engine/core/Time.hpp"

namespace engine {

void Time::advance(float unscaled_seconds) {
    unscaled_delta_ = unscaled_seconds;
    delta_ = unscaled_seconds * scale_;
    unscaled_time_ += unscaled_seconds;
    // Summing the scaled delta means a scale of 0 freezes game time while real time runs on.
    time_ += static_cast<double>(delta_);
    ++frames_;
}

void Time::reset() {
    delta_ = unscaled_delta_ = 0.0f;
    time_ = unscaled_time_ = 0.0;
    scale_ = 1.0f;
    frames_ = 0;
    in_fixed_step_ = false;
}

void Time::start_at(double seconds) {
    reset();
    time_ = unscaled_time_ = seconds;
}

}  // namespace engine
