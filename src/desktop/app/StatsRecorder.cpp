/*
 * Counts frames and, at the end of each stretch, appends a CSV row and resets the stretch's
 * counters and start time. Memory is read from the proc file system when a row is written, not on
 * the frames between.
 */
#include "desktop/app/StatsRecorder.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>

namespace velmaro::desktop {

StatsRecorder::StatsRecorder(const std::filesystem::path& file, long every)
    : out_(file), every_(std::max(every, 1L)) {
    if (!out_) throw std::runtime_error("cannot write the stats file " + file.string());
    out_ << "frame,game_seconds,fps,draw_calls,most_draw_calls,instances,particles,rss_kb\n";
}

void StatsRecorder::frame(const Frame& f, Clock::time_point now) {
    ++frames_;
    ++stretch_frames_;
    most_calls_ = std::max(most_calls_, f.draw_calls);
    // The first frame writes a row at once, with fps 0 because no stretch has been timed yet. With
    // every_ at 60, rows follow at frames 1, 61 and 121.
    const bool first = frames_ == 1;
    if (!first && stretch_frames_ < every_) return;
    const double seconds = std::chrono::duration<double>(now - stretch_start_).count();
    const double fps =
        !first && seconds > 0.0 ? static_cast<double>(stretch_frames_) / seconds : 0.0;
    char row[200];
    std::snprintf(row, sizeof row, "%ld,%.3f,%.1f,%zu,%zu,%zu,%zu,%ld\n", frames_, f.game_seconds,
                  fps, f.draw_calls, most_calls_, f.instances, f.particles,
                  resident_kb().value_or(-1));
    out_ << row;
    // Rows already written survive if the run ends abruptly.
    out_.flush();
    stretch_frames_ = 0;
    most_calls_ = 0;
    stretch_start_ = now;
}

std::optional<long> StatsRecorder::resident_kb(std::istream& status) {
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        // Skips the six characters of the label; "VmRSS:  5120 kB" gives 5120, and another unit or
        // a missing number gives nullopt.
        std::istringstream fields(line.substr(6));
        long kb = -1;
        std::string unit;
        if (fields >> kb >> unit && kb >= 0 && unit == "kB") return kb;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<long> StatsRecorder::resident_kb() {
    std::ifstream status("/proc/self/status");
    if (!status) return std::nullopt;
    return resident_kb(status);
}

}  // namespace velmaro::desktop
