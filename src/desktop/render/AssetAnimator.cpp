/*
 * Turns the state of a game object into node and skin matrices for one model, once per update.
 * choose picks the clips and weights that fit the input; steer_base fades the base tracks toward
 * them, steer_overlays handles one-shots, carrying, waving and the bank, and compose blends it
 * all, turns the wheels and other spinning nodes and writes the matrices. Tracks hold clip indexes
 * into the asset that learn examined, so another asset resets everything. The previous frame's
 * input is stored last, because the steps before compare against it.
 */
#include "desktop/render/AssetAnimator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmaro::desktop {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// fmod keeps the sign of its argument, so a negative angle gets one turn added.
float wrap_turn(float radians) {
    const float r = std::fmod(radians, kTwoPi);
    return r < 0.0f ? r + kTwoPi : r;
}

// The shortest signed way from one wheel angle to the next, the game's angle being kept to
// one turn.
float wrap_half_turn(float radians) {
    // From 6.2 to 0.1 the difference is -6.1, which comes out as about 0.18 forward instead of
    // nearly a turn back.
    return wrap_turn(radians + std::numbers::pi_v<float>) - std::numbers::pi_v<float>;
}

// Stops at the target, so a step of 2 gets there at once for weights from 0 to 1 and banks from -1
// to 1.
float move_toward(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

// The game's conversion clips and the morph each plays; the way back plays it backwards.
struct MorphClip {
    const char* game;
    const char* action;
    bool backwards;
};
constexpr MorphClip kMorphClips[] = {
    {"converttocar", "to_car", false},  {"robot_to_car", "to_car", false},
    {"converttorobot", "to_car", true}, {"car_to_robot", "to_car", true},
    {"startfly", "to_jet", false},      {"car_to_jet", "to_jet", false},
    {"endfly", "to_jet", true},         {"jet_to_car", "to_jet", true},
};

// The first entry whose game text occurs anywhere in the clip name wins; case counts.
const MorphClip* morph_clip(const std::string& clip) {
    for (const MorphClip& m : kMorphClips)
        if (has(clip, m.game)) return &m;
    return nullptr;
}

// The game's clips that lay a one-shot action over the locomotion.
struct OneShotClip {
    const char* game;
    const char* action;
    bool upper;  // arms and chest only, the legs keep walking
};
// Order matters, as the first match wins: a name with both rocket and fire in it plays rocket.
constexpr OneShotClip kOneShotClips[] = {
    {"land", "land", false},    {"pickup", "pick_up", false}, {"pick_up", "pick_up", false},
    {"rocket", "rocket", true}, {"fire", "fire", true},       {"shoot", "shoot", true},
    {"aim", "shoot", true},     {"hit", "hit", true},
};

const OneShotClip* one_shot_clip(const std::string& clip) {
    for (const OneShotClip& o : kOneShotClips)
        if (has(clip, o.game)) return &o;
    return nullptr;
}

// What stands in for an action a model was not given.
struct Fallback {
    const char* action;
    const char* instead;
};
// resolve follows these link by link, as from run to walk to idle. fire and shoot point at each
// other, so that chain has no end of its own.
constexpr Fallback kFallbacks[] = {
    {"walk", "idle"},      {"run", "walk"},   {"jump", "fall"},  {"fall", "idle"},
    {"take_off", "hover"}, {"fly", "hover"},  {"hover", "idle"}, {"sit", "idle"},
    {"carried", "idle"},   {"lie", "fall"},   {"death", "fall"}, {"jet", "car"},
    {"fire", "shoot"},     {"shoot", "fire"},
};

const char* fallback_of(const char* action) {
    // The string_view makes this compare text; two plain pointers would compare addresses.
    for (const Fallback& f : kFallbacks)
        if (std::string_view(f.action) == action) return f.instead;
    return nullptr;
}

// The node of the other side, by the names the models use for their left and right.
std::string twin_name(const std::string& name) {
    // Marks such as .L count only at the end of the name.
    auto swap_end = [&](std::string_view a, std::string_view b) -> std::string {
        if (name.size() < a.size() || name.compare(name.size() - a.size(), a.size(), a) != 0)
            return {};
        return name.substr(0, name.size() - a.size()) + std::string(b);
    };
    // Replaces the last occurrence wherever it stands: arm_left_tip becomes arm_right_tip.
    auto swap_word = [&](std::string_view a, std::string_view b) -> std::string {
        const std::size_t at = name.rfind(a);
        if (at == std::string::npos) return {};
        std::string twin = name;
        twin.replace(at, a.size(), b);
        return twin;
    };
    for (auto [a, b] : {std::pair{".L", ".R"}, std::pair{".R", ".L"}})
        if (std::string t = swap_end(a, b); !t.empty()) return t;
    for (auto [a, b] : {std::pair{"_left", "_right"}, std::pair{"_right", "_left"},
                        std::pair{"Left", "Right"}, std::pair{"Right", "Left"}}) {
        if (std::string t = swap_word(a, b); !t.empty()) return t;
    }
    return {};
}

bool same_value(const AnimationChannel& c, const glm::vec4& a, const glm::vec4& b) {
    // A quaternion and its negative are the same rotation, hence the absolute dot product.
    if (c.path == ChannelPath::rotation) return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-4f)));
}

// Compares the first and last value of each channel, not what lies between. Channels without
// values are passed over, so a clip with nothing to compare counts as seamless.
bool seamless(const AnimationClip& clip) {
    for (const AnimationChannel& c : clip.channels) {
        if (!c.values.empty() && !same_value(c, c.values.front(), c.values.back())) return false;
    }
    return true;
}

// Seen from the other side: the pose mirrored in the model's X.
NodePose reflected(const NodePose& p) {
    // Mirroring in X keeps turns about X and reverses those about Y and Z: 30 degrees about Y
    // become -30.
    return {{-p.translation.x, p.translation.y, p.translation.z},
            glm::quat(p.rotation.w, p.rotation.x, -p.rotation.y, -p.rotation.z),
            p.scale};
}

bool starts_with(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Gathers once per asset what the per-frame steps look up by node or clip index. It keeps a
// pointer to the asset, which must stay alive while this animator uses it.
void AssetAnimator::learn(const ModelAsset& asset) {
    Facts f;
    f.asset = &asset;
    f.node_count = asset.nodes.size();
    f.rest = ClipSampler::rest_pose(asset);
    const std::size_t n = f.node_count;

    std::vector<glm::mat4> placed;
    ClipSampler::node_matrices(asset, f.rest, placed);
    if (const int hips = asset.node("hips"); hips >= 0) {
        // The hips' height in the rest pose serves as leg length for the stride; the floor of 0.1
        // keeps the cycle length derived from it above zero.
        f.leg = std::max(placed[static_cast<std::size_t>(hips)][3].y, 0.1f);
    }

    int top = asset.node("spine");
    if (top < 0) top = asset.node("chest");
    // Without a spine or chest every node counts as upper, so an upper-only overlay then moves the
    // whole body.
    f.upper.assign(n, top < 0 ? 1 : 0);
    for (std::size_t i = 0; i < n && top >= 0; ++i) {
        const int parent = asset.nodes[i].parent;
        // A single pass relies on parents standing before their children; the flag of a later
        // parent is not known yet.
        const bool under = parent >= 0 && static_cast<std::size_t>(parent) < i &&
                           f.upper[static_cast<std::size_t>(parent)] != 0;
        f.upper[i] = static_cast<int>(i) == top || under ? 1 : 0;
    }

    f.mirror.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string twin = twin_name(asset.nodes[i].name);
        const int other = twin.empty() ? -1 : asset.node(twin);
        // A node without a twin points to itself and so takes its own reflected pose.
        f.mirror[i] = other >= 0 ? other : static_cast<int>(i);
        const std::string& name = asset.nodes[i].name;
        if (starts_with(name, "wheel_")) f.wheels.push_back(static_cast<int>(i));
        if (starts_with(name, "spin_")) f.spinners.push_back(static_cast<int>(i));
        if (starts_with(name, "barrels")) f.barrels.push_back(static_cast<int>(i));
    }

    for (const AnimationClip& clip : asset.clips) {
        f.seamless.push_back(seamless(clip) ? 1 : 0);
        // Marks the nodes this clip has channels for; lay_over leaves the others alone.
        std::vector<std::uint8_t> moves(n, 0);
        for (const AnimationChannel& c : clip.channels) {
            if (c.node >= 0 && static_cast<std::size_t>(c.node) < n)
                moves[static_cast<std::size_t>(c.node)] = 1;
        }
        f.moves.push_back(std::move(moves));
    }
    facts_ = std::move(f);
    // action reads facts_, so this has to wait until the new facts are in place.
    facts_.walker = action("idle") >= 0;
}

int AssetAnimator::action(const char* name) const {
    const ModelAsset& asset = *facts_.asset;
    for (std::size_t i = 0; i < asset.clips.size(); ++i)
        if (asset.clips[i].name == name) return static_cast<int>(i);
    return -1;
}

int AssetAnimator::resolve(const char* name) const {
    for (int hops = 0; name != nullptr && hops < 4; ++hops) {
        if (const int clip = action(name); clip >= 0) return clip;
        name = fallback_of(name);
    }
    return -1;
}

float AssetAnimator::duration(int clip) const {
    return clip < 0 ? 0.0f : facts_.asset->clips[static_cast<std::size_t>(clip)].duration;
}

// Names that resolve to the same clip share one entry. On a model with only idle, half idle and
// half walk add up to idle at 1, under the clock of the first.
void AssetAnimator::want(Choice& c, const char* name, float weight, Clock clock, float time) const {
    if (weight <= 0.0f && clock != Clock::set) return;  // a set time places a fading track
    const int clip = resolve(name);
    // A held pose that does not come round again stays at its end rather than jumping back.
    if (clock == Clock::loop && clip >= 0 && facts_.seamless[static_cast<std::size_t>(clip)] == 0)
        clock = Clock::once;
    for (Want& w : c.wants) {
        if (w.clip == clip) {
            w.weight += weight;
            return;
        }
    }
    c.wants.push_back({clip, weight, clock, time});
}

// Goes by rank, and the first state that fits decides: death, a morph, a held vehicle form, then
// what a robot or aircraft does by itself.
AssetAnimator::Choice AssetAnimator::choose(const PoseInput& in) const {
    Choice c;
    const bool dying = has(in.clip, "death") || has(in.clip, "die") || has(in.clip, "dead");
    if (in.model == "robot_wreck" || dying) {
        c.fade = kFormFade;
        c.character = false;
        want(c, "death", 1.0f, Clock::once);
        return c;
    }
    // Ahead of the model names, so a morph under way still shows when the model is already called
    // car.
    if (choose_morph(in, c)) return c;
    if (in.model == "car" || in.model == "car_jet_morph") {
        hold_form(c, "car");
        return c;
    }
    if (in.model == "jet") {
        hold_form(c, "jet");
        return c;
    }
    if (!facts_.walker && action("bank") >= 0) c.jet = true;  // an aircraft
    choose_ground(in, c);
    return c;
}

// With character off, steer_overlays fades out one-shots, carrying and waving; with jet on, it
// lets the model bank.
void AssetAnimator::hold_form(Choice& c, const char* form) const {
    c.fade = kFormFade;
    c.character = false;
    c.jet = std::string_view(form) == "jet";
    want(c, form, 1.0f, Clock::loop);
}

// Returns false when no morph is asked for or the model lacks the action, and choose then goes on.
// clip_time is a share of the clip from 0 to 1, not seconds.
bool AssetAnimator::choose_morph(const PoseInput& in, Choice& c) const {
    const MorphClip* m = morph_clip(in.clip);
    if (m != nullptr && action(m->action) >= 0) {
        const bool to_car = std::string_view(m->action) == "to_car";
        // Needs both conditions: a clip stopped short of its end keeps showing its morph pose.
        const bool ended = !in.clip_playing && in.clip_time >= 1.0f - 1e-4f;
        if (!ended) {
            const float along = std::clamp(in.clip_time, 0.0f, 1.0f);
            // Played backwards, 0.25 along becomes 0.75, which is 1.5 seconds into a 2 second
            // action.
            const float t = m->backwards ? 1.0f - along : along;
            c.fade = kFormFade;
            c.character = false;
            want(c, m->action, 1.0f, Clock::set, t * duration(action(m->action)));
            return true;
        }
        // Over: the form the morph ends in, faded into like any other change, from the
        // morph's last frame.
        want(c, m->action, 0.0f, Clock::set, m->backwards ? 0.0f : duration(action(m->action)));
        // to_car ends as the car or, backwards, as the robot; to_jet ends as the jet or,
        // backwards, as the car.
        if (to_car && m->backwards) {
            choose_ground(in, c);  // the robot again
        } else {
            hold_form(c, to_car || m->backwards ? "car" : "jet");
        }
        return true;
    }
    // A negative value means no morph. Otherwise the value itself places the action, and a model
    // without to_jet uses to_car.
    if (in.morph < 0.0f) return false;
    const char* morph = in.model == "robot_car_morph" || action("to_jet") < 0 ? "to_car" : "to_jet";
    const int clip = action(morph);
    if (clip < 0) return false;
    c.fade = kFormFade;
    c.character = false;
    want(c, morph, 1.0f, Clock::set, std::clamp(in.morph, 0.0f, 1.0f) * duration(clip));
    return true;
}

// The order ranks the states: carried beats seated, seated beats lying, and walking is what
// remains when nothing else holds.
void AssetAnimator::choose_ground(const PoseInput& in, Choice& c) const {
    c.fade = kStateFade;
    const bool lying = has(in.clip, "injur") || has(in.clip, "lie") || has(in.clip, "hurt");
    if (has(in.clip, "carried")) {
        c.character = false;
        want(c, "carried", 1.0f, Clock::loop);
    } else if (in.seated) {
        c.character = false;
        want(c, "sit", 1.0f, Clock::loop);
    } else if (lying) {
        c.character = false;
        want(c, "lie", 1.0f, Clock::loop);
    } else if (in.knocked > 0.0f || has(in.clip, "gotshot")) {
        c.character = false;
        want(c, "fall", 1.0f, Clock::loop);  // a fall that ends lying stays there
    } else if (in.fly > 0.5f) {
        choose_flight(in, c);
    } else if (in.airborne > 0.5f) {
        // The climb's sign splits the arc: jump runs once on the way up, fall takes over at the
        // top.
        want(c, in.climb > 0.0f ? "jump" : "fall", 1.0f,
             in.climb > 0.0f ? Clock::once : Clock::loop);
    } else {
        choose_locomotion(in, c);
    }
}

void AssetAnimator::choose_flight(const PoseInput& in, Choice& c) const {
    const int take_off = action("take_off");
    // Leaves take_off one fade early, so it is still moving while hover comes in: a 1 second clip
    // with a fade of 0.2 is left at 0.8.
    if (take_off >= 0 && flight_seconds_ < duration(take_off) - kStateFade) {
        want(c, "take_off", 1.0f, Clock::once);
        return;
    }
    // Halfway between the two speeds gives half hover and half fly; the weights add up to 1.
    const float fast =
        std::clamp((in.move_speed - kHoverSpeed) / (kFlySpeed - kHoverSpeed), 0.0f, 1.0f);
    want(c, "hover", 1.0f - fast, Clock::loop);
    want(c, "fly", fast, Clock::loop);
}

// Blends idle into walk up to kWalkSpeed, then walk into run up to kRunSpeed, with weights adding
// up to 1. Half of kWalkSpeed gives idle 0.5 and walk 0.5; midway between the two speeds gives
// walk 0.5 and run 0.5.
void AssetAnimator::choose_locomotion(const PoseInput& in, Choice& c) const {
    c.fade = kLocomotionFade;
    const float speed = std::max(0.0f, in.move_speed);
    float walk = 0.0f, run = 0.0f;
    if (speed <= kWalkSpeed) {
        walk = speed / kWalkSpeed;
    } else {
        run = std::min(1.0f, (speed - kWalkSpeed) / (kRunSpeed - kWalkSpeed));
        walk = 1.0f - run;
    }
    want(c, "idle", 1.0f - walk - run, Clock::loop);
    // Walk and run both read stride_, so they stand at the same share of their cycles while they
    // blend.
    want(c, "walk", walk, Clock::stride);
    want(c, "run", run, Clock::stride);
    // Ground covered by one cycle in leg lengths, averaged by weight; at a standstill the division
    // would be by zero.
    const float legs = walk + run > 0.0f
                           ? (walk * kWalkCycleLegs + run * kRunCycleLegs) / (walk + run)
                           : kWalkCycleLegs;
    c.cycle = legs * facts_.leg;
}

// Targets start from zero, so a track that no want raises again fades out. Tracks are matched by
// clip: one wanted again before it is gone carries on from its time.
void AssetAnimator::steer_base(const Choice& c, float dt) {
    for (Track& t : base_) t.target = 0.0f;
    std::vector<Want> wants = c.wants;
    if (wants.empty()) wants.push_back({});  // nothing fits: the rest pose
    for (const Want& w : wants) {
        auto it = std::find_if(base_.begin(), base_.end(),
                               [&](const Track& t) { return t.clip == w.clip; });
        if (it == base_.end()) {
            base_.push_back({});
            it = base_.end() - 1;
            it->clip = w.clip;
        }
        it->clock = w.clock;
        it->target += w.weight;
        // Written at weight 0 too, which holds a finished morph on its last frame while it fades.
        if (w.clock == Clock::set) it->time = w.time;
    }
    // The fade is linear: dt 0.1 with a fade of 0.4 moves a weight by 0.25. The first frame jumps
    // to the targets.
    const float step = fresh_ ? 2.0f : dt / c.fade;
    for (Track& t : base_) {
        t.weight = move_toward(t.weight, t.target, step);
        // Tracks on their way out advance too, under the last clock they were given.
        advance(t, dt);
    }
    // The target counts as well, because at dt 0 a new track still has weight 0 and must survive.
    std::erase_if(base_, [](const Track& t) { return t.weight <= 0.0f && t.target <= 0.0f; });
}

void AssetAnimator::advance(Track& t, float dt) const {
    const float length = duration(t.clip);
    switch (t.clock) {
        case Clock::loop:
            t.time = ClipSampler::clip_time(t.time + dt, length, true);
            break;
        case Clock::once:
            t.time = ClipSampler::clip_time(t.time + dt, length, false);
            break;
        case Clock::stride:
            // Distance covered moves the legs, not time: a stride of 0.25 in a 1.2 second clip is
            // time 0.3.
            t.time = stride_ * length;
            break;
        case Clock::set:
            break;
    }
}

// Adds a new track on each call, so the caller guards against doubles. A synced track follows the
// game clip's time; the others run by themselves.
void AssetAnimator::start_one_shot(const char* name, bool upper, bool synced) {
    const int clip = resolve(name);
    if (clip < 0) return;
    Track t;
    t.clip = clip;
    t.clock = synced ? Clock::set : Clock::once;
    t.upper = upper;
    t.synced = synced;
    t.fade = kOneShotFade;
    t.target = 1.0f;
    overlays_.push_back(t);
}

void AssetAnimator::steer_overlays(const PoseInput& in, const Choice& c, float dt) {
    // A clip starts anew when its name changes, when it plays after a stop, or when its time falls
    // back, as from 0.9 to 0.1. The small margin absorbs rounding.
    const bool restarted =
        in.clip_playing && !in.clip.empty() &&
        (in.clip != last_clip_ || !last_clip_playing_ || in.clip_time + 1e-4f < last_clip_time_);
    // Comes before the new one-shot is added, or that one would lose its sync too. A track
    // released here gets target 0 below and fades from where it stood.
    if (restarted || in.clip != last_clip_) {
        for (Track& t : overlays_) t.synced = false;  // the clip they followed is over
    }
    if (c.character && restarted) {
        if (const OneShotClip* o = one_shot_clip(in.clip))
            start_one_shot(o->action, o->upper, true);
    }
    const bool touched_down = was_airborne_ && in.airborne <= 0.5f && in.fly <= 0.5f;
    const int land = action("land");
    // The game's own land clip may already be showing the landing; no second one is then laid over
    // it.
    const bool landing = std::any_of(overlays_.begin(), overlays_.end(), [&](const Track& t) {
        return t.clip == land && t.target > 0.0f;
    });
    if (c.character && touched_down && !landing) start_one_shot("land", false, false);

    // Called with 0 as well, since that is what fades a held overlay out.
    keep_overlay("carry", c.character ? std::clamp(in.carry, 0.0f, 1.0f) : 0.0f);
    const bool waving = has(in.clip, "wave") || has(in.clip, "help");
    keep_overlay("wave", c.character && waving ? 1.0f : 0.0f);

    for (Track& t : overlays_) {
        const float length = duration(t.clip);
        if (t.clock == Clock::set && t.synced)
            t.time = std::clamp(in.clip_time, 0.0f, 1.0f) * length;
        if (t.clock == Clock::once) t.time = ClipSampler::clip_time(t.time + dt, length, false);
        if (t.clock == Clock::loop) t.time = ClipSampler::clip_time(t.time + dt, length, true);
        if (t.clock != Clock::loop) {
            // Begins the fade so that it ends with the clip: with length 1.0 and fade 0.2 the
            // target drops to 0 at 0.8. Only a clip longer than its fade shows at all.
            const bool running = t.time < length - t.fade && (!t.synced || in.clip_playing);
            t.target = c.character && running && (t.synced || t.clock == Clock::once) ? 1.0f : 0.0f;
        }
        t.weight = move_toward(t.weight, t.target, fresh_ ? 2.0f : dt / t.fade);
    }
    std::erase_if(overlays_, [](const Track& t) { return t.weight <= 0.0f && t.target <= 0.0f; });

    // The sign is the side of the turn; anything but a jet eases back to level.
    const float bank = c.jet ? std::clamp(in.turn_rate / kFullBankTurn, -1.0f, 1.0f) : 0.0f;
    bank_ = move_toward(bank_, bank, fresh_ ? 2.0f : dt / kOverlayFade);
}

void AssetAnimator::keep_overlay(const char* name, float target) {
    const int clip = action(name);
    if (clip < 0) return;
    // The clock is part of the match, so a one-shot of the same clip is left alone.
    auto it = std::find_if(overlays_.begin(), overlays_.end(), [&](const Track& t) {
        return t.clip == clip && t.clock == Clock::loop;
    });
    if (it == overlays_.end()) {
        if (target <= 0.0f) return;
        Track t;
        t.clip = clip;
        t.clock = Clock::loop;
        t.upper = true;
        t.fade = kOverlayFade;
        overlays_.push_back(t);
        // push_back may have moved the tracks, so the iterator is taken anew.
        it = overlays_.end() - 1;
    }
    it->target = target;
}

// Mixes one clip into pose_, on top of what earlier calls left there. Sampling starts from the
// rest pose, which fills in whatever the clip does not animate on a node.
void AssetAnimator::lay_over(int clip, float time, float weight, bool upper, bool mirrored) {
    if (clip < 0 || weight <= 0.0f) return;
    const auto index = static_cast<std::size_t>(clip);
    scratch_ = facts_.rest;
    ClipSampler::apply(facts_.asset->clips[index], time, scratch_);
    const std::vector<std::uint8_t>& moves = facts_.moves[index];
    for (std::size_t i = 0; i < pose_.size(); ++i) {
        // Mirrored, the left arm takes the reflected pose of the right, so the channel test looks
        // at the source node and the upper test at the node being written.
        const auto source = mirrored ? static_cast<std::size_t>(facts_.mirror[i]) : i;
        if (moves[source] == 0 || (upper && facts_.upper[i] == 0)) continue;
        const NodePose target = mirrored ? reflected(scratch_[source]) : scratch_[i];
        pose_[i] = ClipSampler::mix(pose_[i], target, std::min(weight, 1.0f));
    }
}

// Car at 0.25 beside idle at 0.75 gives 0.25 for car. A rest-pose track counts in the total only.
float AssetAnimator::share_of(std::initializer_list<const char*> names) const {
    float total = 0.0f, share = 0.0f;
    for (const Track& t : base_) {
        total += t.weight;
        if (t.clip < 0) continue;
        const std::string& clip = facts_.asset->clips[static_cast<std::size_t>(t.clip)].name;
        for (const char* name : names)
            if (clip == name) share += t.weight;
    }
    return total > 0.0f ? share / total : 0.0f;
}

void AssetAnimator::turn_parts(const PoseInput& in, float dt) {
    // Wheels roll with the ground driven, but not while the robot walks or the jet flies.
    const float rolling = facts_.walker ? share_of({"car", "to_car", "to_jet"}) : 1.0f;
    if (fresh_) {
        wheel_roll_ = wrap_turn(in.wheel_angle);
    } else {
        // Only the change is scaled, so wheels keep their angle while nothing rolls. The change
        // must stay under half a turn a frame to be read in the right direction.
        wheel_roll_ =
            wrap_turn(wheel_roll_ + wrap_half_turn(in.wheel_angle - last_wheel_angle_) * rolling);
    }
    // Stored even when nothing rolled, so turns missed on foot are not made up later.
    last_wheel_angle_ = in.wheel_angle;
    spin_ = wrap_turn(spin_ + kSpinRate * dt);
    if (has(in.clip, "gun_open") || has(in.clip, "fire")) {
        barrels_ = wrap_turn(barrels_ + kBarrelRate * dt);
    }
    auto turn = [&](const std::vector<int>& nodes, float angle, glm::vec3 axis) {
        for (const int node : nodes) {
            NodePose& p = pose_[static_cast<std::size_t>(node)];
            // Multiplied from the right, so the part turns about its own axis within the pose
            // already blended.
            p.rotation = p.rotation * glm::angleAxis(angle, axis);
        }
    };
    turn(facts_.wheels, wheel_roll_, {1.0f, 0.0f, 0.0f});
    turn(facts_.spinners, spin_, {0.0f, 1.0f, 0.0f});
    turn(facts_.barrels, barrels_, {0.0f, 0.0f, 1.0f});
}

// Each layer goes over the one before. The turning parts come last, since a later mix would pull
// them back toward a clip, and the matrices need the finished pose.
void AssetAnimator::compose(const PoseInput& in, float dt) {
    layers_.clear();
    for (const Track& t : base_) {
        const AnimationClip* clip =
            t.clip < 0 ? nullptr : &facts_.asset->clips[static_cast<std::size_t>(t.clip)];
        layers_.push_back({clip, t.time, t.weight});
    }
    ClipSampler::blend(layers_, facts_.rest, pose_);
    // Held overlays (carrying, waving) first: a one-shot shows over them.
    for (const bool held : {true, false}) {
        for (const Track& t : overlays_) {
            if ((t.clock == Clock::loop) == held)
                lay_over(t.clip, t.time, t.weight, t.upper, false);
        }
    }
    // The bank is authored to the right, at its peak; left turns mirror it.
    const int bank = action("bank");
    lay_over(bank, duration(bank), std::abs(bank_), false, bank_ < 0.0f);
    turn_parts(in, dt);
    ClipSampler::node_matrices(*facts_.asset, pose_, node_matrices_);
    ClipSampler::skin_matrices(facts_.asset->skin, node_matrices_, skin_matrices_);
}

void AssetAnimator::update(const ModelAsset& asset, const PoseInput& in, float seconds) {
    const float dt = seconds > 0.0f ? seconds : 0.0f;  // NaN too
    // Another asset could come to lie at the same address, so the counts are compared too.
    if (facts_.asset != &asset || facts_.node_count != asset.nodes.size() ||
        facts_.moves.size() != asset.clips.size()) {
        *this = AssetAnimator{};
        learn(asset);
    }
    // Set before choose, which reads it to time the take-off.
    flight_seconds_ = in.fly > 0.5f ? flight_seconds_ + dt : 0.0f;
    const Choice c = choose(in);
    if (c.cycle > 0.0f) {
        // Speed 2, dt 0.1 and a cycle of 1.6 move the stride on by 0.125. It must be up to date
        // before steer_base places the walk and run tracks.
        stride_ = std::fmod(stride_ + std::max(0.0f, in.move_speed) * dt / c.cycle, 1.0f);
    }
    steer_base(c, dt);
    steer_overlays(in, c, dt);
    compose(in, dt);
    last_clip_ = in.clip;
    last_clip_time_ = in.clip_time;
    last_clip_playing_ = in.clip_playing;
    // Flight is left out, so going straight from flying to standing starts no landing here.
    was_airborne_ = in.airborne > 0.5f && in.fly <= 0.5f;
    fresh_ = false;
}

}  // namespace velmaro::desktop
