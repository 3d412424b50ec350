// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/app/StatsRecorder.hpp"

namespace {

using std::chrono::milliseconds;
using velmaro::desktop::StatsRecorder;

std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The row's fields after the frame number, up to the resident memory (which varies).
std::string figures(const std::string& row) {
    const std::size_t last = row.rfind(',');
    return row.substr(0, last);
}

class StatsRecorderTest : public testing::Test {
protected:
    // One file per process and test: ctest runs the tests side by side.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("velmaro-stats-" + std::to_string(::getpid()) + "-" +
         testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv");
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(StatsRecorderTest, ResidentMemoryIsTheVmRssLine) {
    std::istringstream status(
        "Name:\tvelmaro\nVmPeak:\t  999 kB\nVmRSS:\t  123456 kB\nThreads:\t4\n");
    EXPECT_EQ(StatsRecorder::resident_kb(status), 123456);
    std::istringstream none("Name:\tvelmaro\nVmPeak:\t  999 kB\n");
    EXPECT_EQ(StatsRecorder::resident_kb(none), std::nullopt);
    std::istringstream garbled("VmRSS:\t lots\n");
    EXPECT_EQ(StatsRecorder::resident_kb(garbled), std::nullopt);
    std::istringstream pages("VmRSS:\t 12 pages\n");
    EXPECT_EQ(StatsRecorder::resident_kb(pages), std::nullopt);
    // This process has a few megabytes at least.
    ASSERT_TRUE(StatsRecorder::resident_kb().has_value());
    EXPECT_GT(*StatsRecorder::resident_kb(), 1000);
}

TEST_F(StatsRecorderTest, ARowForTheFirstFrameThenOneEveryStretch) {
    const auto t0 = StatsRecorder::Clock::time_point(std::chrono::hours(2));
    {
        StatsRecorder stats(file, 4);
        stats.frame({0.02, 10, 100, 0}, t0);
        // Four frames in 50 ms: 80 fps; the most draw calls of the stretch, the last frame's rest.
        stats.frame({0.04, 12, 101, 1}, t0 + milliseconds(10));
        stats.frame({0.06, 40, 102, 2}, t0 + milliseconds(20));
        stats.frame({0.08, 11, 103, 3}, t0 + milliseconds(30));
        stats.frame({0.10, 13, 104, 4}, t0 + milliseconds(50));
        // Three frames of the next stretch: no row yet.
        stats.frame({0.12, 9, 105, 5}, t0 + milliseconds(60));
        stats.frame({0.14, 9, 105, 5}, t0 + milliseconds(70));
        stats.frame({0.16, 9, 105, 5}, t0 + milliseconds(80));
    }
    const std::vector<std::string> lines = lines_of(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "frame,game_seconds,fps,draw_calls,most_draw_calls,instances,particles,rss_kb");
    EXPECT_EQ(figures(lines[1]), "1,0.020,0.0,10,10,100,0");
    EXPECT_EQ(figures(lines[2]), "5,0.100,80.0,13,40,104,4");
    EXPECT_GT(std::stol(lines[2].substr(lines[2].rfind(',') + 1)), 0);
}

TEST_F(StatsRecorderTest, AFileThatCannotBeWrittenIsAnError) {
    EXPECT_THROW(StatsRecorder(std::filesystem::path("/nonexistent-dir/stats.csv"), 60),
                 std::runtime_error);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
