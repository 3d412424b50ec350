#pragma once
// The one door to advertising: interstitials with a rotation that sends every third request
// to placement 0, rewarded videos with a one-method listener, the large banner placed by the
// game, the small mediated banner, the exit sequence, and a few link helpers. It also writes
// the shared log-line format of the service facades.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "platform/LargeBanner.hpp"
#include "services/RewardedVideoListenrer.hpp"

namespace velmaro {

enum class BigBannerPosition { Left = 0, Right = 1 };

class AdsUtility {
public:
    static inline int CPCheck = 0;
    // A handle, so that a reward never reaches a screen that a reload has destroyed.
    static inline engine::Ref<engine::Component> RewardedcallbackObj;
    static inline std::unique_ptr<platform::LargeBanner> BigbannerView;
    static inline platform::AdRequest bigBannerView_request;
    static inline const std::string fullClassName = "com.quentharo.quentharovisk.Utills";
    // The store's details page without the application identifier, set from content.
    static inline std::string storeDetailsPage = "https://play.google.com/store/apps/details?id=";

    static void showAd(int index);
    static void showExitAd();
    static void showRewardedVideo(engine::Component* callingScript);
    static void internalRewardedComplete();
    static void showBigBanner(BigBannerPosition position);
    static void ShowLargeBanner(int width, int height, int posX, int posY);
    static void hideBigBanner();
    static void showBanner();
    static void hideBanner();
    static void openRateApp();
    static void sendFeedbackEmail(const std::string& supportEmail);
    static std::string MyEscapeURL(std::string_view url);
    static void log(std::string_view msg);

    // Back to the state of a fresh application start (tests only).
    static void reset();

private:
    // A listener was stored: tells a listener that died from one that was never there.
    static inline bool listenerStored_ = false;
    static inline engine::Subscription rewardedSubscription_;
    static inline engine::Subscription bannerFailedSubscription_;
};

}  // namespace velmaro
