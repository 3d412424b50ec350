#pragma once
// Poses one drawn object's authored model over time from what the game says of it (its pose
// input): the actions it should show, chosen from the ground speed, the air, flight, carrying,
// the form and the game's clips, cross-faded so that nothing snaps, with one-shot actions laid
// over the locomotion, the jet banking into turns and wheels, rotors and gun barrels turning.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <initializer_list>
#include <string>
#include <vector>

#include "desktop/render/ClipSampler.hpp"
#include "desktop/render/Model.hpp"
#include "desktop/render/ModelAsset.hpp"

namespace velmaro::desktop {

class AssetAnimator {  // one per drawn object
public:
    // Ground speeds, metres per second, at which the walk and the run are fully blended in;
    // below the walk the idle shares the pose.
    static constexpr float kWalkSpeed = 1.8f;
    static constexpr float kRunSpeed = 5.0f;
    // Ground one cycle of the walk or the run covers, in leg lengths (the hips' rest height):
    // the cycles play as fast as the speed needs so that the feet do not slide.
    static constexpr float kWalkCycleLegs = 1.7f;
    static constexpr float kRunCycleLegs = 3.4f;
    // Flight speeds at which the hover and the fast flight are fully blended in.
    static constexpr float kHoverSpeed = 3.0f;
    static constexpr float kFlySpeed = 12.0f;
    // Turn rate, radians per second, that banks the jet fully.
    static constexpr float kFullBankTurn = 1.2f;
    // Radians per second of rotors (`spin_*`) and of gun barrels while the gun is open.
    static constexpr float kSpinRate = 30.0f;
    static constexpr float kBarrelRate = 25.0f;
    // Cross-fade lengths in seconds, one per kind of change.
    static constexpr float kLocomotionFade = 0.2f;  // idle, walk and run as the speed changes
    static constexpr float kStateFade = 0.2f;       // ground, air, flight, seat, knocked over
    static constexpr float kFormFade = 0.25f;       // robot, car, jet, a morph, the wreck
    static constexpr float kOverlayFade = 0.2f;     // carrying, waving, banking
    static constexpr float kOneShotFade = 0.15f;    // fire, rocket, hit, land, pick-up

    // Moves the pose on by `seconds` of game time towards what `input` asks of `asset`.
    void update(const ModelAsset& asset, const PoseInput& input, float seconds);
    // Per node, its placement in model space for the current pose.
    const std::vector<glm::mat4>& node_matrices() const { return node_matrices_; }
    // Per joint of asset.skin: node_matrices()[joint] * inverse_bind.
    const std::vector<glm::mat4>& skin_matrices() const { return skin_matrices_; }

private:
    // How a track's time moves.
    enum class Clock : std::uint8_t {
        loop,    // on by the frame's seconds, round and round
        once,    // on by the frame's seconds, held at the end
        stride,  // the shared walking cycle, so walk and run keep step
        set,     // placed each frame from the game's clip or morph
    };
    // What the asset offers, learnt once per asset.
    struct Facts {
        const ModelAsset* asset = nullptr;
        std::size_t node_count = 0;
        std::vector<NodePose> rest;
        std::vector<std::uint8_t> upper;               // per node: the spine and all it carries
        std::vector<int> mirror;                       // per node: its left/right twin, else itself
        std::vector<std::uint8_t> seamless;            // per clip: first frame equals the last
        std::vector<std::vector<std::uint8_t>> moves;  // per clip, per node: has a channel
        std::vector<int> wheels, spinners, barrels;
        float leg = 1.0f;
        bool walker = false;  // has an idle: a character rather than a machine
    };
    struct Want {
        int clip = -1;  // -1: the rest pose
        float weight = 1.0f;
        Clock clock = Clock::loop;
        float time = 0.0f;  // for Clock::set
    };
    struct Track {
        int clip = -1;
        Clock clock = Clock::loop;
        float time = 0.0f;
        float weight = 0.0f;
        float target = 0.0f;
        // Overlays only.
        bool upper = false;
        bool synced = false;  // follows the game's clip while it lasts
        float fade = kOneShotFade;
    };
    // The base choice of a frame and the kind of change it is.
    struct Choice {
        std::vector<Want> wants;
        float fade = kStateFade;
        bool character = true;  // carry, waving and one-shots may lie over it
        bool jet = false;       // banks into turns
        float cycle = 0.0f;     // metres a cycle of the locomotion covers
    };

    void learn(const ModelAsset& asset);
    int action(const char* name) const;
    // The action, or what stands in for it when the model has none of that name; else -1.
    int resolve(const char* name) const;
    float duration(int clip) const;
    void want(Choice& c, const char* name, float weight, Clock clock, float time = 0.0f) const;
    Choice choose(const PoseInput& in) const;
    void hold_form(Choice& c, const char* form) const;
    bool choose_morph(const PoseInput& in, Choice& c) const;
    void choose_ground(const PoseInput& in, Choice& c) const;
    void choose_flight(const PoseInput& in, Choice& c) const;
    void choose_locomotion(const PoseInput& in, Choice& c) const;
    void steer_base(const Choice& c, float dt);
    void steer_overlays(const PoseInput& in, const Choice& c, float dt);
    void start_one_shot(const char* name, bool upper, bool synced);
    void keep_overlay(const char* name, float target);
    void advance(Track& t, float dt) const;
    void compose(const PoseInput& in, float dt);
    void lay_over(int clip, float time, float weight, bool upper, bool mirrored);
    void turn_parts(const PoseInput& in, float dt);
    // The share of the base pose the named actions hold.
    float share_of(std::initializer_list<const char*> names) const;

    Facts facts_;
    std::vector<Track> base_;
    std::vector<Track> overlays_;
    float bank_ = 0.0f;    // -1 full left .. 1 full right
    float stride_ = 0.0f;  // 0..1 through the walking cycle
    float flight_seconds_ = 0.0f;
    float wheel_roll_ = 0.0f, last_wheel_angle_ = 0.0f;
    float spin_ = 0.0f, barrels_ = 0.0f;
    bool fresh_ = true;
    bool was_airborne_ = false;
    std::string last_clip_;
    float last_clip_time_ = 0.0f;
    bool last_clip_playing_ = false;

    std::vector<NodePose> pose_, scratch_;
    std::vector<ClipLayer> layers_;
    std::vector<glm::mat4> node_matrices_;
    std::vector<glm::mat4> skin_matrices_;
};

}  // namespace velmaro::desktop
