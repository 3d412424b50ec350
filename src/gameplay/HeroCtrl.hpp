#pragma once
// The robot's character controller, on a capsule RigidBody. Each physics step it reads the
// stick, checks the ground below, feeds the animation parameters and runs the step of its
// movement state: on foot it walks or runs relative to the camera, turns toward where it
// goes, jumps, falls and lands, draws and holsters its weapon and takes off on the fly
// command; in flight it hovers with gravity off, steers along the camera and lands on the
// same command. Climbing, swimming, melee combat and ragdoll are states it knows but nothing
// enters yet.
//
// Take-off and landing are asked for with a pulse of doFly: StartFlying and StopFlying raise
// it for 0.1 s and then check whether the robot got where it was asked to go, asking again
// until it has; RobotFlyingStopped reports each arrival.

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"

namespace velmaro {

class HeroControllerExtension;
class OrbitCamera;

enum class BaseState { Base = 0, Climb = 1, Swim = 2, Fly = 3, Combat = 4, PhysX = 5 };

class HeroCtrl : public engine::Component {
public:
    // A take-off or landing request found the robot already in the requested state.
    static inline engine::Event<> RobotFlyingStopped;

    // The robot's own colliders; its ground check and the cameras look past them.
    static constexpr int kPlayerLayer = 8;
    static constexpr std::uint32_t kWorldLayers = engine::PhysicsWorld::kDefaultRaycastLayers &
                                                  ~engine::PhysicsWorld::layer_mask(kPlayerLayer);

    static constexpr float kFlyPulse = 0.1f;
    static constexpr float kTakeOffSpeed = 5.0f;
    static constexpr float kGroundLiftAfter = 0.6f;
    static constexpr float kGroundLiftSpeed = 22.0f;
    static constexpr float kDiveTurnDegrees = 5.0f;
    static constexpr int kFlightMinAngleY = -50;
    static constexpr int kFlightMaxAngleY = 60;
    static constexpr int kFootAngleY = 5;

    // Animation sets and parameters the game's clips are authored against.
    static constexpr const char* kBaseC = "baseC";
    static constexpr const char* kFly = "fly";
    static constexpr const char* kBaseCWithPersonInHand = "baseCWithPersonInHand";
    static constexpr const char* kFlyWithPersonInHand = "flyWithPersonInHand";
    static constexpr const char* kClimb = "climb";
    static constexpr const char* kSwim = "swim";
    static constexpr const char* kAxisX = "AxisX";
    static constexpr const char* kAxisY = "AxisY";
    static constexpr const char* kGrounded = "Grounded";
    static constexpr const char* kJump = "Jump";
    static constexpr const char* kPickUp = "PickUp";
    static constexpr const char* kCombatStance = "Combat";
    static constexpr const char* kSpeed = "Speed";
    // Clips whose events call the robot's extension.
    static constexpr const char* kLandClip = "land";
    static constexpr const char* kPickUpClip = "pickup";

    BaseState baseState = BaseState::Base;
    bool doFly = false;
    bool isFlying = false;
    bool isNotFlying = false;
    bool canFly = true;
    float flySpeed = 20.0f;
    float flyDrag = 1.5f;
    float baseDrag = 0.0f;
    float diveRotSpeed = 14.0f;
    float groundTime = 0.0f;
    bool grounded = false;
    float groundedDistance = 1.4f;
    std::uint32_t groundLayers = kWorldLayers;
    // Stick input of the current physics step.
    float h = 0.0f;
    float v = 0.0f;
    float mX = 0.0f;
    // Pulsed by the equip button: each pulse draws or holsters the weapon.
    bool doCombat = false;
    bool isPersonInHand = false;
    engine::Ref<engine::AnimationController> animCtrl;
    // The camera whose heading steers the robot.
    engine::Ref<engine::GameObject> cam;

    // On foot.
    float walkSpeed = 2.6f;  // metres per second at half stick
    float runSpeed = 7.0f;   // at full stick
    float jumpHeight = 2.2f;
    float groundAcceleration = 40.0f;  // how fast it reaches the stick's speed, m/s²
    float airAcceleration = 8.0f;
    float turnSpeed = 600.0f;         // degrees per second toward the way it goes
    float weaponStanceSpeed = 0.55f;  // share of the speed left with the weapon drawn
    float damping_time = 0.1f;        // of the stick parameters, seconds
    float landingAirTime = 0.45f;     // a fall at least this long lands with the landing clip
    // The clips of the landing and the pick-up, whose events call the extension.
    engine::Ref<engine::AnimationPlayer> clips;

    bool PlayerState() const { return baseState == BaseState::Fly; }
    bool weapon_drawn() const { return weaponDrawn_; }
    bool airborne() const { return airborne_; }

    void StartFlying();
    void StopFlying();
    void PickUpPerson();
    void SetPickUpAnimValue(bool value);
    void ChangeAnimator();
    void GotoNormalMode();

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void fixed_update() override;

private:
    void read_input();
    void ground_check();
    void animate(float dt);
    void on_foot_step(float dt);
    void flight_step(float dt);
    void take_off();
    void land_from_flight();
    void combat_command();
    void walk(float dt);
    void jump_and_land(float dt);
    void holster();
    void set_tilt_limits(int minY, int maxY);
    void set_fly_effects(bool on);
    bool use_animation_set(const char* name);
    bool has_animation_set(const char* name) const;
    void play_clip(const char* name);
    void face(const glm::vec3& direction, float dt);
    glm::vec3 camera_forward() const;
    glm::vec3 camera_right() const;
    float collider_centre_height() const;
    engine::RigidBody* body() const { return body_.get(); }

    engine::Sequence FlyCheck(bool takeOff);

    engine::Ref<engine::RigidBody> body_;
    engine::Ref<HeroControllerExtension> extension_;
    bool weaponDrawn_ = false;
    bool lastDoCombat_ = false;
    bool jumpHeld_ = false;
    bool jumpPressed_ = false;
    bool airborne_ = false;
    bool jumping_ = false;
    float airTime_ = 0.0f;
    // DisableJoyStick zeroes h and v; they stay zero until the stick moves from where it was.
    bool stickHeld_ = false;
    float heldH_ = 0.0f;
    float heldV_ = 0.0f;
    float lastH_ = 0.0f;
    float lastV_ = 0.0f;
    float rawH_ = 0.0f;
    float rawV_ = 0.0f;
};

}  // namespace velmaro
