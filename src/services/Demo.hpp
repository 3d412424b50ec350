#pragma once
// The test screen of the service facades: an interstitial followed by the analytics events
// of every kind, a rewarded video with this screen as its listener, and both banners.

#include "engine/core/Component.hpp"
#include "services/RewardedVideoListenrer.hpp"

namespace velmaro {

class Demo : public engine::Component, public RewardedVideoListenrer {
public:
    static constexpr int kInterstitialPlacement = 2;
    static constexpr const char* kLevelText = "1";

    // The screen's buttons.
    void showInter();
    void showRewarded();
    void showBanner();
    void showLargeBanner();
    // Kept for the screen's layout; there are no remote values to fetch.
    void getRemoteValues() {}

    // Nothing to grant on a test screen: the line says the contract held.
    void RewardedVideoComplete() override;
};

}  // namespace velmaro
