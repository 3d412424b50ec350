#pragma once
// The daily-reward timer. It measures wall-clock time across runs: the stored pair
// "sysString" (the moment of the last quit) and "differnce" (the time counted until then)
// plus the time since. Every 24 hours counted make a claim moment; the claim waits, saved,
// until the daily-award dialog is next opened from the main menu.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "menus/DateTimeBinary.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

class DailyRewardManager : public engine::Component {
public:
    using ClaimReward = std::function<void()>;
    using Ticks = DateTimeBinary::Ticks;

    static constexpr const char* kSysStringKey = "sysString";
    static constexpr const char* kDifferenceKey = "differnce";
    // 1 while a claim moment has been reached and its award not yet claimed.
    static constexpr const char* kAwardPendingKey = "dailyAwardPending";
    static constexpr float kAnnounceDelay = 1.0f;
    static constexpr GameConstants::TimeSpan kClaimEvery = std::chrono::hours(24);

    static inline engine::Event<> OnClaimReward;

    Ticks currentDate{0};
    Ticks oldDate{0};

    void awake() override;
    void on_application_quit() override;

    engine::Sequence ShowDailyAward();

    // The award of the last claim moment has been taken.
    static void AwardClaimed();
    static bool AwardPending();

private:
    void MeasureSinceLastQuit();
    static Ticks now();
    // The stored moment of the last quit, or nullopt (with one log line) when unreadable.
    static std::optional<Ticks> StoredQuitMoment();
    static std::optional<GameConstants::TimeSpan> StoredDifference();
};

}  // namespace velmaro
