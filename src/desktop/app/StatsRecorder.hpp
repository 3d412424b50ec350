#pragma once
// Figures of a run for the benchmarks: a CSV row every `every` frames with the frame rate
// over those frames (wall clock), the game time, the draw calls (last frame and most in the
// stretch), instances, particles and the resident memory from /proc/self/status.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>

namespace velmaro::desktop {

class StatsRecorder {
public:
    using Clock = std::chrono::steady_clock;
    struct Frame {
        double game_seconds = 0.0;  // since the start of the run
        std::size_t draw_calls = 0;
        std::size_t instances = 0;
        std::size_t particles = 0;
    };

    // Throws std::runtime_error when the file cannot be written.
    StatsRecorder(const std::filesystem::path& file, long every);

    // A row also goes out for the frame that starts the recording, as the memory baseline.
    void frame(const Frame& f, Clock::time_point now);
    void frame(const Frame& f) { frame(f, Clock::now()); }

    // The VmRSS line of a /proc/<pid>/status text, in kB.
    static std::optional<long> resident_kb(std::istream& status);
    static std::optional<long> resident_kb();

private:
    std::ofstream out_;
    long every_;
    long frames_ = 0;
    long stretch_frames_ = 0;
    std::size_t most_calls_ = 0;
    Clock::time_point stretch_start_{};
};

}  // namespace velmaro::desktop
