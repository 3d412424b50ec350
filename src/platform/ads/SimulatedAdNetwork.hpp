#pragma once
// A local stand-in for the ad mediation and mobile ads SDKs that keeps their whole
// contract: nothing is served before start(), the initialisation event follows start,
// interstitials and rewarded videos by placement with readiness, a rewarded video earns
// its completion event only when watched to the end, small banners by placement and
// large banners that load, fail, show and hide. Every event is raised from poll(), which
// the application calls once a frame; no call raises one synchronously.
//
// Readiness and outcomes are set by scripts and tests: set_rewarded_ready, finish (the
// rewarded video on show is watched to the end) and close (the ad on show is closed).
// The front-end draws showing() as a full-screen placeholder with its countdown, and the
// visible banners. In interactive mode (desktop) a rewarded video that counts down to
// zero has been watched; in scripted mode only finish() says so, and an interstitial
// closes itself when its countdown ends so that a script need not close every one.
//
// A rewarded video is used up when shown; load_rewarded_video brings another at the
// next poll while the placement has fill (set_rewarded_ready(false) takes the fill away).
// Interstitials are always ready while their placement has fill.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/AdMediation.hpp"
#include "platform/MobileAds.hpp"

namespace platform {

class SimulatedAdNetwork final : public AdMediation, public MobileAds {
public:
    enum class Mode { scripted, interactive };

    struct Options {
        Mode mode = Mode::scripted;
        float interstitial_seconds = 5.0f;
        float rewarded_seconds = 10.0f;
        std::vector<int> interstitial_placements{kExitInterstitial, kLevelInterstitial};
        std::vector<int> rewarded_placements{kRewardedVideo};
        std::vector<int> banner_placements{kSmallBanner};
        std::string large_banner_unit = "simulated/large-banner";
    };

    struct ShowingAd {
        AdKind kind = AdKind::interstitial;
        int placement = 0;
        float remaining_seconds = 0.0f;  // unscaled time left on the countdown
        bool watched = false;            // a rewarded video seen to the end
    };

    struct LargeBannerState {
        std::string unit;
        BannerFrame frame;
        AdRequest request;  // of the last load
        bool loaded = false;
        bool visible = false;
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(Options options);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void start(bool user_consent) override;
    bool is_interstitial_ready(int placement) const override;
    void show_interstitial(int placement) override;
    void load_rewarded_video(int placement) override;
    bool is_rewarded_video_ready(int placement) const override;
    void show_rewarded_video(int placement) override;
    void show_banner(int placement) override;
    void hide_banner(int placement) override;
    std::string large_banner_unit() const override { return options_.large_banner_unit; }

    std::unique_ptr<LargeBanner> create_banner(const std::string& ad_unit,
                                               const BannerFrame& frame) override;

    void poll() override;

    // Controls for scripts and tests. The placement must be a configured one
    // (std::invalid_argument otherwise).
    void set_rewarded_ready(bool ready) { set_rewarded_ready(kRewardedVideo, ready); }
    void set_rewarded_ready(int placement, bool ready);
    void set_interstitial_ready(int placement, bool ready);
    // Every later large-banner load fails with `message`; nullopt: they succeed.
    void set_large_banner_failure(std::optional<std::string> message);
    // False when no rewarded video is on show.
    bool finish();
    // False when no ad is on show.
    bool close();

    // State for the front-end and for checks.
    bool started() const override { return consent_.has_value(); }
    bool initialized() const { return initialized_; }
    std::optional<bool> user_consent() const { return consent_; }
    std::optional<ShowingAd> showing() const;
    bool banner_visible(int placement) const { return visible_banners_.contains(placement); }
    std::vector<LargeBannerState> large_banners() const;

private:
    class View;
    struct Board;

    struct RewardedSlot {
        bool fill = true;
        bool cached = false;
        bool loading = false;
    };
    struct Showing {
        AdKind kind;
        int placement;
        double started_at;
        float seconds;
        bool watched = false;
    };
    struct Pending {
        enum class What { initialized, rewarded_loaded, rewarded_completed, closed };
        What what;
        AdKind kind = AdKind::interstitial;
        int placement = 0;
    };

    bool may_show(AdKind kind, int placement) const;
    void begin_show(AdKind kind, int placement, float seconds);
    void end_show();
    void run_countdown();
    void deliver(const Pending& event);
    void resolve_banner_loads();
    RewardedSlot& rewarded_slot(int placement);

    Options options_;
    std::optional<bool> consent_;
    bool initialized_ = false;
    std::map<int, bool> interstitial_fill_;
    std::map<int, RewardedSlot> rewarded_;
    std::set<int> visible_banners_;
    std::optional<Showing> showing_;
    std::optional<std::string> large_banner_failure_;
    std::vector<Pending> pending_;
    std::shared_ptr<Board> board_;  // shared with the banner views, which may outlive us
};

}  // namespace platform
