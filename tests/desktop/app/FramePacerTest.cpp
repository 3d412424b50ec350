// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <chrono>

#include "desktop/app/FramePacer.hpp"

namespace {

using velmaro::desktop::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

const Clock::time_point kStart = Clock::time_point(std::chrono::hours(1));

TEST(FramePacerTest, WithoutARateEveryDeadlineIsNow) {
    FramePacer pacer(0.0);
    EXPECT_FALSE(pacer.pacing());
    EXPECT_EQ(pacer.deadline(kStart), kStart);
    EXPECT_EQ(pacer.deadline(kStart + milliseconds(3)), kStart + milliseconds(3));
}

TEST(FramePacerTest, DeadlinesKeepAFixedScheduleWhateverTheFramesTake) {
    FramePacer pacer(100.0);  // 10 ms a frame
    ASSERT_TRUE(pacer.pacing());
    EXPECT_EQ(pacer.deadline(kStart), kStart + milliseconds(10));
    // A quick frame waits for its slot; a slow one is not charged to the next.
    EXPECT_EQ(pacer.deadline(kStart + milliseconds(11)), kStart + milliseconds(20));
    EXPECT_EQ(pacer.deadline(kStart + milliseconds(25)), kStart + milliseconds(30));
    EXPECT_EQ(pacer.deadline(kStart + milliseconds(30)), kStart + milliseconds(40));
}

TEST(FramePacerTest, AFewFramesLateTheScheduleCatchesUpWithoutWaiting) {
    FramePacer pacer(100.0);
    pacer.deadline(kStart);  // next at 10 ms
    // 25 ms behind the slot: the owed frames go out at once (their deadlines have passed).
    const auto late = kStart + milliseconds(35);
    EXPECT_EQ(pacer.deadline(late), kStart + milliseconds(20));
    EXPECT_EQ(pacer.deadline(late), kStart + milliseconds(30));
    EXPECT_EQ(pacer.deadline(late), kStart + milliseconds(40));
}

TEST(FramePacerTest, AfterALongStallTheScheduleStartsAgain) {
    FramePacer pacer(100.0);
    pacer.deadline(kStart);
    const auto stalled =
        kStart + milliseconds(10) + milliseconds(10) * FramePacer::kMostBehind + microseconds(1);
    EXPECT_EQ(pacer.deadline(stalled), stalled + milliseconds(10));
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
