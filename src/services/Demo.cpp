/*
 * Passes each button press straight to the advertising or analytics facade and keeps no state
 * between presses.
 */
#include "services/Demo.hpp"

#include "engine/core/Log.hpp"
#include "services/AdsUtility.hpp"
#include "services/CustomAnalytics.hpp"

namespace velmaro {

// One press sends five events, with started, failed and completed all reported for the same level
// text.
void Demo::showInter() {
    AdsUtility::showAd(kInterstitialPlacement);
    CustomAnalytics::logDesignEvent("AdShown");
    CustomAnalytics::logLevelStarted(kLevelText);
    CustomAnalytics::logLevelFailed(kLevelText);
    CustomAnalytics::logLevelCompleted(kLevelText);
    CustomAnalytics::logDesignEvent("TestEvent");
}

void Demo::showRewarded() { AdsUtility::showRewardedVideo(this); }

void Demo::showBanner() { AdsUtility::showBanner(); }

void Demo::showLargeBanner() { AdsUtility::showBigBanner(BigBannerPosition::Right); }

void Demo::RewardedVideoComplete() {
    engine::Log::write("Demo: rewarded video watched to the end");
}

}  // namespace velmaro
