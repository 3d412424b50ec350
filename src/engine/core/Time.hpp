#pragma once
// Process-wide clock. The time scale survives scene loads, as the level dialogs expect when
// they restore 1 before a reload.

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // Sums of float frame steps drift by a few parts in 10^8: a span of time counts as
    // elapsed once the clock is within this fraction of it (120 frames of 1/60 s are 2 s).
    static constexpr double kSpanTolerance = 1e-6;
    // The clock reading at which `seconds` counted from `from` are over.
    static double span_end(double from, double seconds) { return from + seconds * (1.0 - kSpanTolerance); }

    // Inside a physics step this is the fixed step, as fixed_update expects.
    static float delta_time() { return in_fixed_step_ ? kFixedDeltaTime : delta_; }
    static float unscaled_delta_time() { return unscaled_delta_; }
    static double time() { return time_; }
    static double unscaled_time() { return unscaled_time_; }
    static float time_scale() { return scale_; }
    static void set_time_scale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }
    static std::int64_t frame_count() { return frames_; }
    static bool in_fixed_step() { return in_fixed_step_; }

    // Only the engine's frame advances the clock; tests start from zero with reset().
    static void advance(float unscaled_seconds);
    static void set_in_fixed_step(bool on) { in_fixed_step_ = on; }
    static void reset();
    // As reset(), with the game and real clocks reading `seconds`: a run that has gone on
    // for days, for the tests of long play.
    static void start_at(double seconds);

private:
    static inline float delta_ = 0.0f;
    static inline float unscaled_delta_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaled_time_ = 0.0;
    static inline float scale_ = 1.0f;
    static inline std::int64_t frames_ = 0;
    static inline bool in_fixed_step_ = false;
};

}  // namespace engine
