/*
 * Passes the game's advertising and link requests to the platform services and keeps the little
 * state they need in static members, which outlive any scene. A rewarded video runs in two halves:
 * showRewardedVideo stores the listener and subscribes, then internalRewardedComplete finds that
 * listener again when the video ends. The large banner is owned here, one at a time, and its
 * subscription is always dropped before the banner itself.
 */
#include "services/AdsUtility.hpp"

#include <cctype>
#include <cstdio>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "platform/AdMediation.hpp"
#include "platform/DeviceUtilities.hpp"
#include "platform/MobileAds.hpp"
#include "platform/Services.hpp"
#include "platform/WebService.hpp"

namespace velmaro {

namespace {
constexpr int kRotationLength = 3;
constexpr float kBaseDensity = 160.0f;
}  // namespace

void AdsUtility::log(std::string_view msg) { engine::Log::write("Harkelby : " + std::string(msg)); }

void AdsUtility::showAd(int index) {
    auto& mediation = platform::Services::ad_mediation();
    // Starting from 0, the first and second calls show the requested placement. The third brings
    // the counter to 3, shows the exit placement whatever index was passed, and sets the counter
    // back to 0.
    ++CPCheck;
    if (CPCheck != kRotationLength) {
        mediation.show_interstitial(index);
        log("Showing Normal Ad from Mediation.");
        return;
    }
    mediation.show_interstitial(platform::AdMediation::kExitInterstitial);
    log("Showing CP");
    CPCheck = 0;
}

void AdsUtility::showExitAd() {
    platform::Services::device().showExitDialog();
    // This counts in the rotation too, so it can bring the next replaced request forward. Both
    // branches show the same placement here.
    showAd(platform::AdMediation::kExitInterstitial);
}

void AdsUtility::showRewardedVideo(engine::Component* callingScript) {
    auto& mediation = platform::Services::ad_mediation();
    log("Rewarded Button Clicked... showRewardedVideo");
    // When no video is ready, this starts loading one and returns before touching the stored
    // listener or the subscription.
    if (!mediation.is_rewarded_video_ready(platform::AdMediation::kRewardedVideo)) {
        mediation.load_rewarded_video(platform::AdMediation::kRewardedVideo);
        log("Rewarded Button Clicked... NotRewardedVideoAvailable 4");
        platform::Services::device().showToast("No Video is Availble, Please Try Later.");
        return;
    }
    // A null script keeps the listener from an earlier call, while a component without the
    // listener interface clears it. The cast goes sideways from Component to that interface, so it
    // depends on the object's real type.
    if (callingScript != nullptr) {
        bool listens = dynamic_cast<RewardedVideoListenrer*>(callingScript) != nullptr;
        RewardedcallbackObj = listens ? engine::Ref<engine::Component>(*callingScript) : nullptr;
        listenerStored_ = listens;
    }
    // Exactly one subscription however often videos are asked for.
    rewardedSubscription_.reset();
    rewardedSubscription_ = mediation.rewarded_video_completed().subscribe(
        [](int) { internalRewardedComplete(); });
    // The subscription is in place before the video starts, so even a completion raised during
    // this call is heard.
    mediation.show_rewarded_video(platform::AdMediation::kRewardedVideo);
}

// A null listener has two meanings, told apart by listenerStored_: true means the component has
// since been destroyed, false that none was ever stored. Only the second case returns without
// loading another video.
void AdsUtility::internalRewardedComplete() {
    log("Rewarded Video Complete User Shall be rewarded");
    auto* listener = dynamic_cast<RewardedVideoListenrer*>(RewardedcallbackObj.get());
    if (listener == nullptr && listenerStored_) {
        // Its screen went with a scene load: nobody to reward, but the next video still loads.
        log("Rewarded video listener is gone with its screen; no reward given.");
        platform::Services::ad_mediation().load_rewarded_video(platform::AdMediation::kRewardedVideo);
        return;
    }
    if (listener == nullptr) {
        log("Call Back Object is Null, Cant Reward Users. Needs a Fix in Code.");
        return;
    }
    listener->RewardedVideoComplete();
    platform::Services::ad_mediation().load_rewarded_video(platform::AdMediation::kRewardedVideo);
}

// Works in units of 1/160 inch, dropping fractions. A 1920 by 1080 screen at 320 dpi has scale 2,
// so W is 960, H 540, BW 320 and BH 245. On the left that gives x 48 and y 270 - 122 + 15 = 163;
// on the right x is 960 - 48 - 320 = 592.
void AdsUtility::showBigBanner(BigBannerPosition position) {
    // A density of zero would divide by zero: such a screen counts as the base density.
    float dpi = engine::Screen::dpi() > 0.0f ? engine::Screen::dpi() : kBaseDensity;
    float scale = dpi / kBaseDensity;
    int H = static_cast<int>(static_cast<float>(engine::Screen::height()) / scale);
    int W = static_cast<int>(static_cast<float>(engine::Screen::width()) / scale);
    int BW = static_cast<int>(static_cast<float>(W) / 3.0f);
    int BH = static_cast<int>(static_cast<float>(H) / 2.2f);
    int x = 0;
    int y = 0;
    if (position == BigBannerPosition::Left) {
        x = W / 20;
        y = H / 2 - BH / 2 + 15;
    } else if (position == BigBannerPosition::Right) {
        x = W - W / 20 - BW;
        y = H / 2 - BH / 2 + 15;
    }
    ShowLargeBanner(BW, BH, x, y);
    log("Call Sent to Show BigBanner with :" + std::to_string(W) + " Height Is: " +
        std::to_string(H) + "  " + std::to_string(BW) + "X" + std::to_string(BH) + ":::" +
        std::to_string(x) + "::" + std::to_string(y));
}

void AdsUtility::ShowLargeBanner(int width, int height, int posX, int posY) {
    // An earlier banner is released first, so repeated calls replace it instead of stacking
    // banners.
    if (BigbannerView) {
        bannerFailedSubscription_.reset();
        BigbannerView.reset();
    }
    auto& mediation = platform::Services::ad_mediation();
    BigbannerView = platform::Services::mobile_ads().create_banner(
        mediation.large_banner_unit(), platform::BannerFrame{width, height, posX, posY});
    // Subscribed before load, so a failure reported at once still reaches the log.
    bannerFailedSubscription_ = BigbannerView->failed_to_load().subscribe([](const std::string& m) {
        engine::Log::write("HandleBannerFailedToReceiveAd event received with message: " + m);
    });
    platform::AdRequest request;
    // The npa extra asks for non-personalised ads. A missing preference reads as 0 and adds
    // nothing.
    if (engine::Prefs::get_int("ConsentValue", 0) == 1) request.extras["npa"] = "1";
    bigBannerView_request = request;
    BigbannerView->load(bigBannerView_request);
}

void AdsUtility::hideBigBanner() {
    // Hiding with no banner present does nothing, so callers need not track whether one is up.
    if (!BigbannerView) return;
    BigbannerView->hide();
    bannerFailedSubscription_.reset();
    BigbannerView.reset();
}

void AdsUtility::showBanner() {
    platform::Services::ad_mediation().show_banner(platform::AdMediation::kSmallBanner);
    log("Call sent for Banner...");
}

void AdsUtility::hideBanner() {
    engine::Log::write("Hiding Banner in Utils.");
    platform::Services::ad_mediation().hide_banner(platform::AdMediation::kSmallBanner);
}

void AdsUtility::openRateApp() {
    // The identifier is simply appended, so storeDetailsPage has to end right where it belongs.
    platform::Services::web().open_address(storeDetailsPage + engine::Application::identifier());
}

void AdsUtility::sendFeedbackEmail(const std::string& supportEmail) {
    // Subject and body are escaped separately, before joining, so that the & and = between the
    // fields keep their meaning.
    std::string subject = MyEscapeURL("Issues With: " + engine::Application::product_name() +
                                      " Platform: " + engine::Application::platform_name());
    std::string body = MyEscapeURL("Please Type Your Feedback Below");
    platform::Services::web().open_address("mailto:" + supportEmail + "?subject=" + subject +
                                           "&body=" + body);
}

std::string AdsUtility::MyEscapeURL(std::string_view url) {
    // Form-style escaping writes a space as "+", then every "+" becomes "%20"; a literal
    // plus was already escaped to "%2B", so only spaces end up as "%20".
    std::string out;
    // Bytes are read as unsigned because isalnum is undefined for negative values and %02x would
    // print a negative one with eight digits. A two-byte UTF-8 letter such as é becomes %c3%a9.
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += "%20";
        } else {
            // Room for the percent sign, two hex digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", c);
            out += hex;
        }
    }
    return out;
}

// storeDetailsPage is left as it is, so an address set from content survives the reset.
void AdsUtility::reset() {
    CPCheck = 0;
    RewardedcallbackObj.reset();
    listenerStored_ = false;
    rewardedSubscription_.reset();
    bannerFailedSubscription_.reset();
    BigbannerView.reset();
    bigBannerView_request = {};
}

}  // namespace velmaro
