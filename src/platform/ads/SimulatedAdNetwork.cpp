/*
 * Plays the part of an ad SDK in memory. Calls only change state or queue an event in pending_;
 * poll() then runs the countdown, delivers the queue and settles large-banner loads, so handlers
 * run from poll() alone. At most one full-screen ad is on show, held in showing_, and it blocks
 * any other until end_show clears it. Large banners live apart on a board shared with their views,
 * which reach their own record by id. start() must come first, and ads can be shown only once a
 * poll has delivered the initialisation event.
 */
#include "platform/ads/SimulatedAdNetwork.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace platform {

namespace {

const char* name_of(AdKind kind) {
    return kind == AdKind::interstitial ? "interstitial" : "rewarded video";
}

void say(const std::string& line) { engine::Log::write("Simulated ads: " + line); }

std::string frame_text(const BannerFrame& f) {
    return std::to_string(f.width) + "x" + std::to_string(f.height) + " at " + std::to_string(f.x) +
           "," + std::to_string(f.y);
}

}  // namespace

// The large banners that exist now. The raw view pointer stays valid because a view erases its own
// record when destroyed; ids are not reused, so map order is creation order.
struct SimulatedAdNetwork::Board {
    enum class Load { none, requested, loaded, failed };
    struct Record {
        View* view = nullptr;
        std::string unit;
        BannerFrame frame;
        AdRequest request;
        Load load = Load::none;
        bool hidden = false;
    };
    std::map<int, Record> records;  // by creation order
    int next_id = 1;
};

// The banner handed to the caller, who owns it. It holds the board weakly, so it neither keeps the
// board alive nor depends on the network outliving it.
class SimulatedAdNetwork::View final : public LargeBanner {
public:
    View(std::weak_ptr<Board> board, int id) : board_(std::move(board)), id_(id) {}
    ~View() override {
        if (auto board = board_.lock()) board->records.erase(id_);
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    void load(const AdRequest& request) override {
        // Only marks the request; the next resolve_banner_loads settles it. A banner already
        // loaded counts as not loaded until then.
        if (Board::Record* r = record()) {
            r->request = request;
            r->load = Board::Load::requested;
        }
    }
    void show() override {
        if (Board::Record* r = record()) r->hidden = false;
    }
    // The flag is independent of loading: a banner hidden before its load finishes stays hidden
    // afterwards, until show().
    void hide() override {
        if (Board::Record* r = record()) r->hidden = true;
    }

private:
    // Looks the record up afresh on each call. The lock ends on return, so the pointer is for
    // immediate use and must not be stored.
    Board::Record* record() {
        auto board = board_.lock();
        if (!board) return nullptr;
        auto it = board->records.find(id_);
        return it == board->records.end() ? nullptr : &it->second;
    }

    std::weak_ptr<Board> board_;
    int id_;
};

SimulatedAdNetwork::SimulatedAdNetwork() : SimulatedAdNetwork(Options{}) {}

SimulatedAdNetwork::SimulatedAdNetwork(Options options)
    : options_(std::move(options)), board_(std::make_shared<Board>()) {
    // Interstitials start with fill and are ready once initialised. Rewarded slots start with fill
    // but nothing cached, so they need a load first.
    for (int p : options_.interstitial_placements) interstitial_fill_[p] = true;
    for (int p : options_.rewarded_placements) rewarded_[p] = RewardedSlot{};
}

// The board goes with us; views that outlive the network find it gone and do nothing.
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::start(bool user_consent) {
    // Having a consent value, true or false, is what started() tests; initialized_ waits for the
    // queued event.
    consent_ = user_consent;
    say(std::string("started with user consent ") + (user_consent ? "true" : "false"));
    pending_.push_back({Pending::What::initialized});
}

bool SimulatedAdNetwork::is_interstitial_ready(int placement) const {
    auto it = interstitial_fill_.find(placement);
    return initialized_ && it != interstitial_fill_.end() && it->second;
}

void SimulatedAdNetwork::show_interstitial(int placement) {
    if (!may_show(AdKind::interstitial, placement)) return;
    if (!is_interstitial_ready(placement)) {
        say("no interstitial ready for placement " + std::to_string(placement));
        return;
    }
    begin_show(AdKind::interstitial, placement, options_.interstitial_seconds);
}

// Needs only start(), not the finished initialisation: a load asked for in between is queued
// behind the initialisation event and delivered after it. No event announces the result; callers
// ask is_rewarded_video_ready.
void SimulatedAdNetwork::load_rewarded_video(int placement) {
    if (!started()) {
        say("not started, rewarded video " + std::to_string(placement) + " not loaded");
        return;
    }
    auto it = rewarded_.find(placement);
    if (it == rewarded_.end()) {
        say("no rewarded placement " + std::to_string(placement));
        return;
    }
    RewardedSlot& slot = it->second;
    // Keeps a repeated call from queuing a second load while one is under way or a video is
    // waiting.
    if (slot.cached || slot.loading) return;
    slot.loading = true;
    pending_.push_back({Pending::What::rewarded_loaded, AdKind::rewarded_video, placement});
}

bool SimulatedAdNetwork::is_rewarded_video_ready(int placement) const {
    auto it = rewarded_.find(placement);
    return initialized_ && it != rewarded_.end() && it->second.cached;
}

void SimulatedAdNetwork::show_rewarded_video(int placement) {
    if (!may_show(AdKind::rewarded_video, placement)) return;
    if (!is_rewarded_video_ready(placement)) {
        say("no rewarded video ready for placement " + std::to_string(placement));
        return;
    }
    // One load pays for one showing, so the cached video is spent here. Interstitials have no such
    // step and stay ready.
    rewarded_.at(placement).cached = false;
    begin_show(AdKind::rewarded_video, placement, options_.rewarded_seconds);
}

void SimulatedAdNetwork::show_banner(int placement) {
    if (!initialized_) {
        say("not started, banner " + std::to_string(placement) + " not shown");
        return;
    }
    const auto& placements = options_.banner_placements;
    if (std::find(placements.begin(), placements.end(), placement) == placements.end()) {
        say("no banner placement " + std::to_string(placement));
        return;
    }
    // insert reports whether the placement was new, so showing a visible banner again logs
    // nothing.
    if (visible_banners_.insert(placement).second) {
        say("showing banner " + std::to_string(placement));
    }
}

void SimulatedAdNetwork::hide_banner(int placement) {
    if (visible_banners_.erase(placement) > 0) say("hid banner " + std::to_string(placement));
}

std::unique_ptr<LargeBanner> SimulatedAdNetwork::create_banner(const std::string& ad_unit,
                                                               const BannerFrame& frame) {
    int id = board_->next_id++;
    auto view = std::make_unique<View>(board_, id);
    Board::Record& r = board_->records[id];
    r.view = view.get();
    r.unit = ad_unit;
    r.frame = frame;
    return view;
}

void SimulatedAdNetwork::poll() {
    // Runs before the queue is taken, so an ad whose countdown ends now has its event delivered in
    // this same poll.
    run_countdown();
    // What a handler causes is delivered at the next poll, as with a real SDK's queue.
    auto due = std::move(pending_);
    // A moved-from vector has no guaranteed contents; clearing it gives handlers an empty queue to
    // add to.
    pending_.clear();
    for (const Pending& event : due) deliver(event);
    // Banner loads are not in pending_, so one requested by a handler just above is settled in
    // this poll already.
    resolve_banner_loads();
}

// Sets the waiting video as well as the fill, so true makes the placement ready without a load,
// and false also takes away a video already cached.
void SimulatedAdNetwork::set_rewarded_ready(int placement, bool ready) {
    RewardedSlot& slot = rewarded_slot(placement);
    slot.fill = ready;
    slot.cached = ready;
}

void SimulatedAdNetwork::set_interstitial_ready(int placement, bool ready) {
    auto it = interstitial_fill_.find(placement);
    if (it == interstitial_fill_.end()) {
        throw std::invalid_argument("no interstitial placement " + std::to_string(placement));
    }
    it->second = ready;
}

// Read when a load is settled, not when it is requested, so it also governs loads still waiting
// for the next poll.
void SimulatedAdNetwork::set_large_banner_failure(std::optional<std::string> message) {
    large_banner_failure_ = std::move(message);
}

bool SimulatedAdNetwork::finish() {
    if (!showing_ || showing_->kind != AdKind::rewarded_video) return false;
    // In interactive mode the countdown may have marked the video watched already; the test keeps
    // the reward from being queued twice. Completion is queued before end_show, so handlers hear
    // of the reward before the closing.
    if (!showing_->watched) {
        showing_->watched = true;
        say("rewarded video " + std::to_string(showing_->placement) + " watched to the end");
        pending_.push_back(
            {Pending::What::rewarded_completed, AdKind::rewarded_video, showing_->placement});
    }
    end_show();
    return true;
}

bool SimulatedAdNetwork::close() {
    if (!showing_) return false;
    if (showing_->kind == AdKind::rewarded_video && !showing_->watched) {
        say("rewarded video " + std::to_string(showing_->placement) +
            " closed before its end, no reward");
    }
    end_show();
    return true;
}

std::optional<SimulatedAdNetwork::ShowingAd> SimulatedAdNetwork::showing() const {
    if (!showing_) return std::nullopt;
    // Subtracts in double and narrows only the difference, which keeps precision in a long run. An
    // ad of 5 seconds begun at 100 has 1.5 left at 103.5; past 105 it stays at 0.
    double elapsed = engine::Time::unscaled_time() - showing_->started_at;
    float remaining = std::max(0.0f, showing_->seconds - static_cast<float>(elapsed));
    return ShowingAd{showing_->kind, showing_->placement, remaining, showing_->watched};
}

std::vector<SimulatedAdNetwork::LargeBannerState> SimulatedAdNetwork::large_banners() const {
    std::vector<LargeBannerState> out;
    for (const auto& [id, r] : board_->records) {
        bool loaded = r.load == Board::Load::loaded;
        out.push_back({r.unit, r.frame, r.request, loaded, loaded && !r.hidden});
    }
    return out;
}

// The checks common to both full-screen kinds, each refusal logged with its reason. Readiness is
// left to the caller, which tests it next.
bool SimulatedAdNetwork::may_show(AdKind kind, int placement) const {
    std::string what = std::string(name_of(kind)) + " " + std::to_string(placement);
    if (!initialized_) {
        say("not started, " + what + " not shown");
        return false;
    }
    if (showing_) {
        say("an ad is already on show, " + what + " not shown");
        return false;
    }
    bool known = kind == AdKind::interstitial ? interstitial_fill_.contains(placement)
                                              : rewarded_.contains(placement);
    if (!known) {
        say("no " + std::string(name_of(kind)) + " placement " + std::to_string(placement));
        return false;
    }
    return true;
}

void SimulatedAdNetwork::begin_show(AdKind kind, int placement, float seconds) {
    showing_ = Showing{kind, placement, engine::Time::unscaled_time(), seconds};
    say(std::string("showing ") + name_of(kind) + " " + std::to_string(placement));
}

void SimulatedAdNetwork::end_show() {
    // Queued before the reset because it reads showing_, which must hold an ad here. The slot is
    // free at once, so another ad can start before this closed event is delivered.
    pending_.push_back({Pending::What::closed, showing_->kind, showing_->placement});
    showing_.reset();
}

void SimulatedAdNetwork::run_countdown() {
    auto ad = showing();
    if (!ad || ad->remaining_seconds > 0.0f) return;
    // An interactive rewarded video is marked watched but stays on show until finish() or close();
    // the watched test stops later polls from rewarding it again. The combinations not handled
    // here, such as an interactive interstitial, just rest at zero.
    if (options_.mode == Mode::interactive && ad->kind == AdKind::rewarded_video && !ad->watched) {
        showing_->watched = true;
        say("rewarded video " + std::to_string(ad->placement) + " watched to the end");
        pending_.push_back(
            {Pending::What::rewarded_completed, AdKind::rewarded_video, ad->placement});
    } else if (options_.mode == Mode::scripted && ad->kind == AdKind::interstitial) {
        end_show();
    }
}

void SimulatedAdNetwork::deliver(const Pending& event) {
    switch (event.what) {
        case Pending::What::initialized:
            // Set before the event is raised, so a handler can already show ads.
            initialized_ = true;
            initialization_succeeded_.raise();
            break;
        case Pending::What::rewarded_loaded: {
            RewardedSlot& slot = rewarded_.at(event.placement);
            slot.loading = false;
            // Fill is read on delivery, so taking it away after the request still makes the load
            // fail. loading is cleared either way, which allows another try.
            if (slot.fill) {
                slot.cached = true;
            } else {
                say("no fill for rewarded video " + std::to_string(event.placement));
            }
            break;
        }
        case Pending::What::rewarded_completed:
            rewarded_video_completed_.raise(event.placement);
            break;
        case Pending::What::closed:
            ad_closed_.raise(event.kind, event.placement);
            break;
    }
}

void SimulatedAdNetwork::resolve_banner_loads() {
    // Ids are gathered first because a handler may create or destroy banners, which would upset a
    // loop over the map. A banner reloaded from its own failure handler waits for the next poll
    // instead of looping here.
    std::vector<int> requested;
    for (const auto& [id, r] : board_->records) {
        if (r.load == Board::Load::requested) requested.push_back(id);
    }
    for (int id : requested) {
        auto it = board_->records.find(id);
        if (it == board_->records.end()) continue;  // destroyed by an earlier handler
        Board::Record& r = it->second;
        if (!large_banner_failure_) {
            r.load = Board::Load::loaded;
            say("large banner " + frame_text(r.frame) + " loaded");
            continue;
        }
        r.load = Board::Load::failed;
        // A copy, since the handler may change the failure setting while the message is in use.
        std::string message = *large_banner_failure_;
        // Last: the handler may destroy the banner and with it the record.
        r.view->failed_to_load().raise(message);
    }
}

SimulatedAdNetwork::RewardedSlot& SimulatedAdNetwork::rewarded_slot(int placement) {
    // Uses find rather than operator[], which would quietly add an unconfigured placement.
    auto it = rewarded_.find(placement);
    if (it == rewarded_.end()) {
        throw std::invalid_argument("no rewarded placement " + std::to_string(placement));
    }
    return it->second;
}

}  // namespace platform
