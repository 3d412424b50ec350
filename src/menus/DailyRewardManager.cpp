/*
 * Adds up elapsed time across runs and marks an award as pending once the total reaches
 * kClaimEvery. The first awake of a run adds the time since the last quit, and on_application_quit
 * adds the length of the run and stores the new total with the quit moment. The pending flag lives
 * in the preferences apart from the total, so an unclaimed award is announced again at each awake
 * until AwardClaimed clears it.
 */
#include "menus/DailyRewardManager.hpp"

#include <limits>

#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "platform/DeviceClock.hpp"
#include "state/TimeSpanText.hpp"

namespace velmaro {

namespace {
using TimeSpan = GameConstants::TimeSpan;

// Sums stay in range whatever was stored: a sum past the end sticks at the end.
TimeSpan saturating_add(TimeSpan a, TimeSpan b) {
    // Two values can only overflow when they share a sign, so the sign of b alone tells which end
    // was passed.
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a.count(), b.count(), &sum)) return TimeSpan(sum);
    return TimeSpan(b.count() > 0 ? std::numeric_limits<std::int64_t>::max()
                                  : std::numeric_limits<std::int64_t>::min());
}

void say(const std::string& line) { engine::Log::write("Daily reward: " + line); }
}  // namespace

DailyRewardManager::Ticks DailyRewardManager::now() {
    return DateTimeBinary::from_time_point(platform::DeviceClock::now());
}

void DailyRewardManager::awake() {
    // Measured once per run. The stored pair changes only at quit, so measuring again at a
    // reload of the main scene would count the time since the last quit twice and reach
    // the same claim moment again.
    if (!GameConstants::adjustTimer) {
        GameConstants::adjustTimer = true;
        GameConstants::gameStartTime = DateTimeBinary::encode(now());
        MeasureSinceLastQuit();
    }
    if (AwardPending()) start_sequence(ShowDailyAward(), "ShowDailyAward");
}

void DailyRewardManager::MeasureSinceLastQuit() {
    currentDate = now();
    // Without a usable stored moment the current time stands in, which makes the elapsed time
    // zero.
    oldDate = StoredQuitMoment().value_or(currentDate);
    const TimeSpan elapsed = currentDate - oldDate;
    GameConstants::difference = StoredDifference().value_or(elapsed);
    // With 5 hours stored and 3 hours since the quit, the total becomes 8 hours.
    GameConstants::difference = saturating_add(GameConstants::difference, elapsed);
    if (GameConstants::difference >= kClaimEvery) {
        engine::Log::write("Claim Reward");
        // Restarts at zero and drops any excess, so one long absence earns a single award.
        GameConstants::difference = TimeSpan::zero();
        engine::Prefs::set_int(kAwardPendingKey, 1);
    }
}

void DailyRewardManager::on_application_quit() {
    currentDate = now();
    // The run is measured from the moment saved in awake; if that value does not decode, the run
    // counts as zero.
    oldDate = DateTimeBinary::decode(GameConstants::gameStartTime).value_or(currentDate);
    GameConstants::difference = saturating_add(GameConstants::difference, currentDate - oldDate);
    engine::Prefs::set_string(kSysStringKey,
                              DateTimeBinary::to_text(DateTimeBinary::encode(currentDate)));
    engine::Prefs::set_string(kDifferenceKey, TimeSpanText::format(GameConstants::difference));
}

engine::Sequence DailyRewardManager::ShowDailyAward() {
    // The flag is stored before this wait, so a run that ends during it still leaves the award
    // pending for the next one.
    co_await engine::wait(kAnnounceDelay);
    if (OnClaimReward.subscriber_count() > 0) OnClaimReward.raise();
}

void DailyRewardManager::AwardClaimed() { engine::Prefs::set_int(kAwardPendingKey, 0); }

bool DailyRewardManager::AwardPending() { return engine::Prefs::get_flag(kAwardPendingKey); }

std::optional<DailyRewardManager::Ticks> DailyRewardManager::StoredQuitMoment() {
    if (!engine::Prefs::has_key(kSysStringKey)) return std::nullopt;
    const std::string text = engine::Prefs::get_string(kSysStringKey, "");
    // Either step can fail, the text not parsing or the number not decoding; both lead to the log
    // line and an empty result.
    if (auto value = DateTimeBinary::parse_text(text)) {
        if (auto moment = DateTimeBinary::decode(*value)) return moment;
    }
    say("the stored sysString \"" + text + "\" is not a date-time; counting from now");
    return std::nullopt;
}

std::optional<GameConstants::TimeSpan> DailyRewardManager::StoredDifference() {
    if (!engine::Prefs::has_key(kDifferenceKey)) return std::nullopt;
    const std::string text = engine::Prefs::get_string(kDifferenceKey, "");
    if (auto span = TimeSpanText::parse(text)) return span;
    say("the stored differnce \"" + text + "\" is not a time span; counting from the last quit");
    return std::nullopt;
}

}  // namespace velmaro
