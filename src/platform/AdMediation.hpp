#pragma once
// The ad mediation SDK: started once the player has answered the consent question, then
// interstitials and rewarded videos by placement and a small banner. Its events are
// engine::Events owned by the service and raised on the main thread from poll(), never
// inside the call that caused them. Subscribe with a token and keep it as long as needed:
//
//     sub_ = platform::Services::ad_mediation().rewarded_video_completed().subscribe(
//         [](int placement) { ... });

#include <string>

#include "engine/core/Event.hpp"

namespace platform {

// The full-screen kinds, as ad_closed and the simulated network's showing state name them.
enum class AdKind { interstitial, rewarded_video };

class AdMediation {
public:
    // The placements the game's mediation configuration provides.
    static constexpr int kExitInterstitial = 0;  // also every third interstitial request
    static constexpr int kLevelInterstitial = 2;
    static constexpr int kRewardedVideo = 4;
    static constexpr int kSmallBanner = 0;

    virtual ~AdMediation() = default;

    // No ad is served before this; calling it again starts it again with the new flag.
    virtual void start(bool user_consent) = 0;
    // Whether start has been called in this run.
    virtual bool started() const = 0;

    virtual bool is_interstitial_ready(int placement) const = 0;
    // Shows it if one is ready; otherwise nothing happens (the SDK reloads by itself).
    virtual void show_interstitial(int placement) = 0;

    virtual void load_rewarded_video(int placement) = 0;
    virtual bool is_rewarded_video_ready(int placement) const = 0;
    // Watching it to the end raises rewarded_video_completed; closing it early raises
    // only ad_closed.
    virtual void show_rewarded_video(int placement) = 0;

    virtual void show_banner(int placement) = 0;
    virtual void hide_banner(int placement) = 0;

    // The ad unit the mediation configuration holds for the mobile ads SDK's large banner.
    virtual std::string large_banner_unit() const = 0;

    // Delivers the SDK's events; called once a frame on the main thread.
    virtual void poll() {}

    engine::Event<>& initialization_succeeded() { return initialization_succeeded_; }
    engine::Event<int>& rewarded_video_completed() { return rewarded_video_completed_; }
    engine::Event<AdKind, int>& ad_closed() { return ad_closed_; }

protected:
    engine::Event<> initialization_succeeded_;
    engine::Event<int> rewarded_video_completed_;  // placement
    engine::Event<AdKind, int> ad_closed_;         // kind, placement
};

}  // namespace platform
