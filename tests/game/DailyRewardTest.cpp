/*
 * Checks the number and text forms in which moments and spans are stored, then the daily reward
 * timer across simulated runs of the game. The timer tests load the main scene, move the device
 * clock, restart the application and load again. The preferences outlive a restart and carry the
 * quit moment, the time counted so far and a pending award from one run to the next. Quitting
 * saves the first two, so clock time added before a restart counts as play and time added after it
 * as time away. A start that reaches 24 hours marks a claim, and the main menu then opens the
 * award.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MenuTestKit.hpp"
#include "menus/DailyRewardManager.hpp"
#include "menus/DateTimeBinary.hpp"
#include "state/TimeSpanText.hpp"

namespace velmaro {
namespace {

using menu_test::MenuTest;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using TimeSpan = GameConstants::TimeSpan;
using Clock = platform::DeviceClock;

// Builds a moment from whole days since 1970-01-01 and an hour of that day, in UTC. For example,
// utc(20'513, 8) is 2026-03-01 08:00.
Clock::TimePoint utc(int days_since_unix_epoch, int hour = 0) {
    return Clock::TimePoint(std::chrono::days(days_since_unix_epoch) + hours(hour));
}

// ---- The stored forms -----------------------------------------------------------------------

TEST(DailyRewardDateTime, KnownMomentsHaveTheirStoredNumbers) {
    struct Case {
        const char* name;
        Clock::TimePoint moment;
        std::int64_t ticks;
        std::int64_t stored;
    };
    // Ticks are steps of 100 nanoseconds counted from 0001-01-01. The first row is 719'162 days of
    // 864'000'000'000 ticks each, which gives 621'355'968'000'000'000. The stored number is the
    // same bits with the top bit set, which reads as a signed value 2^63 lower, hence the negative
    // numbers.
    const std::vector<Case> cases = {
        {"1970-01-01", utc(0), 621'355'968'000'000'000, -8'602'016'068'854'775'808},
        {"2000-01-01", utc(10'957), 630'822'816'000'000'000, -8'592'549'220'854'775'808},
        {"2026-03-01 08:00", utc(20'513, 8), 639'079'488'000'000'000, -8'584'292'548'854'775'808},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTimeBinary::Ticks ticks = DateTimeBinary::from_time_point(c.moment);
        EXPECT_EQ(ticks.count(), c.ticks);
        EXPECT_EQ(DateTimeBinary::encode(ticks), c.stored);
        EXPECT_LT(c.stored, 0) << "a local time carries the top bit";
        EXPECT_EQ(DateTimeBinary::decode(c.stored), ticks);
        EXPECT_EQ(DateTimeBinary::parse_text(DateTimeBinary::to_text(c.stored)), c.stored);
    }
}

TEST(DailyRewardDateTime, MomentsRoundTripToTheTick) {
    const Clock::TimePoint base = utc(20'513, 8);
    // The offsets are nothing, a single tick, thirty years of 365 days and seven seconds ahead,
    // and forty such years back. They reach from 1986 to 2056 and would show a loss of the
    // smallest step as well as trouble with large values.
    for (auto offset : {Clock::Ticks::zero(),
                        std::chrono::duration_cast<Clock::Ticks>(std::chrono::nanoseconds(100)),
                        std::chrono::duration_cast<Clock::Ticks>(hours(24 * 365 * 30) + seconds(7)),
                        std::chrono::duration_cast<Clock::Ticks>(-hours(24 * 365 * 40))}) {
        const auto ticks = DateTimeBinary::from_time_point(base + offset);
        const std::int64_t stored = DateTimeBinary::encode(ticks);
        const auto text = DateTimeBinary::to_text(stored);
        ASSERT_EQ(DateTimeBinary::parse_text(text), stored) << text;
        EXPECT_EQ(DateTimeBinary::decode(stored), ticks) << text;
    }
}

TEST(DailyRewardDateTime, OtherKindsAreReadAndNonsenseIsNot) {
    const std::int64_t ticks = 630'822'816'000'000'000;  // 2000-01-01 UTC
    // Bit 62 alone marks a universal time. Decoding must drop the mark and return the bare ticks.
    const std::int64_t universal = ticks | 0x4000'0000'0000'0000ll;
    EXPECT_EQ(DateTimeBinary::decode(universal), DateTimeBinary::Ticks(ticks));
    // No kind, or both kinds: no version writes those.
    EXPECT_EQ(DateTimeBinary::decode(ticks), std::nullopt);
    // The two highest bits together claim both kinds at once, so there is no valid reading.
    EXPECT_EQ(DateTimeBinary::decode(static_cast<std::int64_t>(0xC000'0000'0000'0000ull) | ticks),
              std::nullopt);
    // Past the year 9999.
    EXPECT_EQ(DateTimeBinary::decode(static_cast<std::int64_t>(0x8000'0000'0000'0000ull) |
                                     (DateTimeBinary::kMaxTicks + 1)),
              std::nullopt);
    // Only a whole number with an optional minus sign directly before its digits is accepted. The
    // run of twenty nines has the right form but is larger than a 64-bit signed integer can hold.
    for (const char* text : {"", "abc", "12a", " -5", "-", "+5", "99999999999999999999", "1.5"}) {
        EXPECT_EQ(DateTimeBinary::parse_text(text), std::nullopt) << text;
    }
}

TEST(DailyRewardTimeSpan, TextRoundTripsWithDaysFractionsAndSigns) {
    struct Case {
        TimeSpan span;
        const char* text;
    };
    // Days are written only when there are any, and the fraction only when it is not zero, always
    // with seven digits. So 5'000'000 ticks, half a second, become .5000000. A leading minus
    // applies to the whole span, days and fraction included.
    const std::vector<Case> cases = {
        {TimeSpan::zero(), "00:00:00"},
        {hours(24) + hours(2) + minutes(3) + seconds(4) + TimeSpan(5'000'000),
         "1.02:03:04.5000000"},
        {-minutes(30), "-00:30:00"},
        {-(hours(72) + TimeSpan(1)), "-3.00:00:00.0000001"},
        {hours(23) + minutes(59) + seconds(59), "23:59:59"},
        {hours(24 * 400), "400.00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimeSpanText::format(c.span), c.text);
        EXPECT_EQ(TimeSpanText::parse(c.text), c.span);
    }
    // A shorter fraction is scaled to ticks: .25 of 10'000'000 is 2'500'000. It stands outside the
    // table because formatting would write seven digits and not give this text back.
    EXPECT_EQ(TimeSpanText::parse("10:00:00.25"), hours(10) + TimeSpan(2'500'000));
    // Hours stop at 23 and minutes at 59, so a full day has to be written with a day part and
    // "24:00:00" is refused.
    for (const char* bad : {"", "10", "24:00:00", "1.2.03:00:00", "ten hours", "00:60:00"}) {
        EXPECT_EQ(TimeSpanText::parse(bad), std::nullopt) << bad;
    }
}

// ---- The timer across runs ------------------------------------------------------------------

class DailyRewardTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        prefs_.set_int("ConsentValue", 2);
        prefs_.set_int("welcomeBonus", 1);
    }
    // Play goes on for `span` of the device's clock.
    static void play_for(TimeSpan span) { jump(span); }
    // The device's clock moves on while the game is closed (back, when negative).
    static void away_for(TimeSpan span) { jump(span); }
    // Play and absence move the clock in the same way. What sets them apart is whether the call
    // comes before or after restart_application, which saves the quit moment.
    static void jump(TimeSpan span) {
        platform::DeviceClock::start_at(platform::DeviceClock::now() +
                                        std::chrono::duration_cast<Clock::Ticks>(span));
    }
    // Nullopt covers an absent key as well as text that does not parse, so a value here shows that
    // a readable span was saved.
    std::optional<TimeSpan> stored_difference() const {
        return TimeSpanText::parse(prefs_.get_string("differnce", ""));
    }
    bool award_open() { return active("MainMenu/DailyAwardDialog"); }
};

// Within a second: the frames of each start move the clock a little.
MATCHER_P(About, span, "") { return arg >= span - seconds(1) && arg <= span + seconds(1); }

TEST_F(DailyRewardTest, AFreshInstallStartsFromZeroAndSavesThePairAtQuit) {
    load();
    EXPECT_TRUE(GameConstants::adjustTimer);
    EXPECT_THAT(GameConstants::difference, About(TimeSpan::zero()));
    EXPECT_EQ(lines_with("Claim Reward"), 0);
    // Starting must not write the quit moment. It appears only once the run ends.
    EXPECT_FALSE(prefs_.has_key("sysString"));
    const auto started = DateTimeBinary::decode(GameConstants::gameStartTime);
    ASSERT_TRUE(started.has_value());
    EXPECT_THAT(*started - DateTimeBinary::from_time_point(menu_test::start_moment()),
                About(TimeSpan::zero()));
    play_for(hours(3));
    engine_->quit();
    ASSERT_TRUE(stored_difference().has_value());
    EXPECT_THAT(*stored_difference(), About(hours(3)));
    auto quit_moment = DateTimeBinary::parse_text(prefs_.get_string("sysString", ""));
    ASSERT_TRUE(quit_moment.has_value());
    // No frame runs after the quit, so the clock still shows the saved moment and the comparison
    // can be exact.
    EXPECT_EQ(DateTimeBinary::decode(*quit_moment),
              DateTimeBinary::from_time_point(platform::DeviceClock::now()));
}

// One run of play, a gap, and a second start. A negative `away` means the clock was set back in
// the gap.
struct AcrossRuns {
    const char* name;
    TimeSpan played;
    TimeSpan away;
    bool claim;
    TimeSpan difference_after;  // at the second start
};

TEST_F(DailyRewardTest, TheNextStartCountsTheTimeAwayAndMarksEveryTwentyFourHours) {
    // Play and absence are added: 10 + 15 hours pass 24 and claim, while half an hour and 23 hours
    // make 23:30 and do not. After a claim the count starts again from zero, so the extra hour of
    // the first case is not carried over. A clock set back takes time off, 5 - 2 = 3 hours.
    const std::vector<AcrossRuns> cases = {
        {"ten hours of play, back fifteen hours later", hours(10), hours(15), true,
         TimeSpan::zero()},
        {"back twenty-three hours later", minutes(30), hours(23), false, hours(23) + minutes(30)},
        {"exactly a day", hours(1), hours(23), true, TimeSpan::zero()},
        {"the clock set back between runs", hours(5), -hours(2), false, hours(3)},
    };
    for (const AcrossRuns& c : cases) {
        SCOPED_TRACE(c.name);
        // The restart has to come before the keys are deleted, because ending the previous case's
        // run saves its values and would put them back.
        restart_application();
        for (const char* key : {"sysString", "differnce", "dailyAwardPending", "coins"})
            prefs_.delete_key(key);
        log_.clear();
        load();
        play_for(c.played);
        restart_application();
        away_for(c.away);
        load();
        EXPECT_EQ(lines_with("Claim Reward"), c.claim ? 1 : 0);
        EXPECT_THAT(GameConstants::difference, About(c.difference_after));
        wait(1.1f);
        EXPECT_EQ(award_open(), c.claim);
    }
}

TEST_F(DailyRewardTest, TheClaimMomentOpensTheAwardWhichPaysFiftyOnce) {
    load();
    play_for(hours(10));
    restart_application();
    away_for(hours(15));
    load();
    EXPECT_FALSE(award_open());
    wait(1.1f);
    ASSERT_TRUE(award_open());
    // The counts are taken once the dialog is open, so the differences below belong to its opening
    // animation alone.
    const auto scrolls = sound().scrollSound->play_count();
    const auto stamps = sound().stampSound->play_count();
    wait(1.2f);
    // The opening animation calls both sounds at its own moments.
    EXPECT_EQ(sound().scrollSound->play_count(), scrolls + 1);
    EXPECT_EQ(sound().stampSound->play_count(), stamps + 1);

    const auto claims = sound().claimReward->play_count();
    click("DailyAwardHandler.ClaimAwardClicked");
    EXPECT_EQ(sound().claimReward->play_count(), claims + 1);
    EXPECT_EQ(coins(), 50);
    EXPECT_FALSE(award_open());

    // Claimed: neither a reload nor the next run offers it again.
    load();
    wait(1.5f);
    EXPECT_FALSE(award_open());
    restart_application();
    load();
    wait(1.5f);
    EXPECT_FALSE(award_open());
    EXPECT_EQ(coins(), 50);
    // The log is never cleared in this test, so this covers all the runs: the day was marked once.
    EXPECT_EQ(lines_with("Claim Reward"), 1);
}

TEST_F(DailyRewardTest, AnUnclaimedAwardWaitsForTheNextMainMenuStart) {
    load();
    play_for(hours(10));
    restart_application();
    away_for(hours(15));
    // Straight into a level: nobody is there to open the dialog.
    GameConstants::PlayLevel = true;
    load();
    wait(1.5f);
    EXPECT_FALSE(active("MainMenu"));
    // The flag in the preferences is what carries the unopened award into the next run.
    EXPECT_EQ(prefs_.get_int("dailyAwardPending", 0), 1);
    // The run ends there; the next one opens the award without counting another day.
    restart_application();
    load();
    wait(1.1f);
    EXPECT_TRUE(award_open());
    EXPECT_EQ(lines_with("Claim Reward"), 1);
    click("DailyAwardHandler.ClaimAwardClicked");
    EXPECT_EQ(coins(), 50);
}

TEST_F(DailyRewardTest, AReloadInsideARunNeitherCountsTwiceNorMarksAgain) {
    load();
    play_for(hours(20));
    // Home from a level: the main scene loads again within the same run.
    load();
    play_for(hours(10));
    load();
    // The run is 30 hours old by now, yet no claim is marked, because the time is weighed at the
    // start of a run and not at each load of the scene.
    EXPECT_EQ(lines_with("Claim Reward"), 0);
    restart_application();
    // 20 + 10 hours. Had a reload added the earlier hours again, the saved span would be longer.
    EXPECT_THAT(*stored_difference(), About(hours(30)));
    load();
    EXPECT_EQ(lines_with("Claim Reward"), 1);
    load();
    load();
    EXPECT_EQ(lines_with("Claim Reward"), 1);
}

struct Unreadable {
    const char* name;
    const char* sys;    // nullptr: absent
    const char* diff;   // nullptr: absent
    TimeSpan expected;  // `difference` after the start, an hour after the sysString moment
    int problem_lines;
};

TEST_F(DailyRewardTest, UnreadableStoredValuesCountAsAbsentWithOneLogLine) {
    // The cases below keep bare pointers into this string, so it must outlive them.
    const std::string hour_ago = DateTimeBinary::to_text(DateTimeBinary::encode(
        DateTimeBinary::from_time_point(menu_test::start_moment() - hours(1))));
    // With both values readable, the stored 5 hours and the hour since the quit make 6. With an
    // unreadable quit moment the stored 5 hours stand alone. The text "-1" does parse as a number,
    // but all its bits are set, both kind marks included, so it decodes to no moment. Absent
    // values are normal on a first start and log nothing.
    const std::vector<Unreadable> cases = {
        {"both readable", hour_ago.c_str(), "05:00:00", hours(6), 0},
        {"a quit moment that is no number", "yesterday", "05:00:00", hours(5), 1},
        {"a quit moment out of range", "-1", "05:00:00", hours(5), 1},
        {"a span that is no span", hour_ago.c_str(), "five hours", hours(2), 1},
        {"both unreadable", "x", "y", TimeSpan::zero(), 2},
        {"both absent", nullptr, nullptr, TimeSpan::zero(), 0},
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.name);
        // Ending the previous run saves a pair, so the restart comes before the clock is put back
        // and the case's own values are written.
        restart_application();
        platform::DeviceClock::start_at(menu_test::start_moment());
        prefs_.delete_key("sysString");
        prefs_.delete_key("differnce");
        if (c.sys) prefs_.set_string("sysString", c.sys);
        if (c.diff) prefs_.set_string("differnce", c.diff);
        log_.clear();
        load();
        EXPECT_EQ(lines_with("Daily reward: "), c.problem_lines);
        EXPECT_THAT(GameConstants::difference, About(c.expected));
        // Nothing is written before the quit, so the stored text is still there to look at.
        if (c.sys) {
            EXPECT_EQ(prefs_.get_string("sysString", ""), c.sys);
        }
        engine_->quit();
        // The quit replaces whatever was stored, so unreadable text does not survive the run.
        EXPECT_TRUE(DateTimeBinary::parse_text(prefs_.get_string("sysString", "")).has_value());
        EXPECT_TRUE(stored_difference().has_value());
    }
}

TEST_F(DailyRewardTest, ADifferenceStoredWithDaysAndAFractionIsReadBack) {
    // The quit moment is the start moment itself, so hardly any time away is added and the result
    // shows the stored span alone. The minus covers all of it: one day, 2 hours, 3 minutes and 4.5
    // seconds make -(26 h 3 min 4.5 s).
    prefs_.set_string("sysString",
                      DateTimeBinary::to_text(DateTimeBinary::encode(
                          DateTimeBinary::from_time_point(menu_test::start_moment()))));
    prefs_.set_string("differnce", "-1.02:03:04.5000000");
    load();
    EXPECT_THAT(GameConstants::difference,
                About(-(hours(26) + minutes(3) + seconds(4) + TimeSpan(5'000'000))));
    EXPECT_EQ(lines_with("Daily reward: "), 0);
}

}  // namespace
}  // namespace velmaro
