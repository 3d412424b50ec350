/*
 * Moves the robot once per physics step: input and ground state are refreshed first, passed to the
 * animation, and then used by the foot step or the flight step, as baseState selects. The public
 * flight calls don't move the body themselves; they set doFly, isFlying and isNotFlying, which the
 * next step reads. A change of state hands over to the other mode's step from the following
 * physics step. Both modes write the velocity of the same body, while gravity, drag and the
 * animation set are switched on the way between them.
 */
#include "gameplay/HeroCtrl.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/OrbitCamera.hpp"
#include "gameplay/SoundManager.hpp"

namespace velmaro {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Past this share of the stick the robot runs; below it, it walks.
constexpr float kWalkShare = 0.5f;
// A jump leaves the ground check's reach before it can land again.
constexpr float kShortestHop = 0.15f;

// Gives a horizontal direction of length one, or zero when v is nearly vertical; face and
// camera_forward compare with 0.5 just to tell those two results apart.
glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

std::string describe(const glm::vec3& p) {
    char text[64];
    // Whole metres, and never "-0".
    const auto metres = [](float f) { return static_cast<double>(std::round(f) + 0.0f); };
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", metres(p.x), metres(p.y), metres(p.z));
    return text;
}

}  // namespace

void HeroCtrl::awake() {
    body_ = game_object().get_component<engine::RigidBody>();
    extension_ = game_object().get_component<HeroControllerExtension>();
}

void HeroCtrl::on_enable() {
    // Whatever the robot was doing when it was put away, it comes back standing still.
    if (engine::RigidBody* b = body()) {
        b->set_velocity(glm::vec3(0.0f));
        b->set_angular_velocity(glm::vec3(0.0f));
    }
    const float yaw = transform().euler_angles().y;
    transform().set_rotation(glm::angleAxis(glm::radians(yaw), kUp));
    airborne_ = false;
    jumping_ = false;
    airTime_ = 0.0f;
    groundTime = 0.0f;
    // A jump button already down on return counts as held, so it isn't taken for a new press until
    // it has been released.
    jumpHeld_ = engine::Input::button("Jump");
}

// Put away mid-flight (turned into the car), the robot ends its flight on the spot so that
// the HUD stops draining energy for it.
void HeroCtrl::on_disable() {
    const bool wasFlying = baseState == BaseState::Fly;
    doFly = false;
    isFlying = false;
    isNotFlying = false;
    groundTime = 0.0f;
    // Storing the current level keeps a doCombat that is still raised on return from toggling the
    // weapon again.
    lastDoCombat_ = doCombat;
    if (!wasFlying) return;
    if (engine::RigidBody* b = body()) {
        b->set_use_gravity(true);
        b->set_drag(baseDrag);
    }
    set_fly_effects(false);
    set_tilt_limits(kFootAngleY, kFootAngleY);
    use_animation_set(isPersonInHand ? kBaseCWithPersonInHand : kBaseC);
    baseState = BaseState::Base;
    if (!scene().unloading()) RobotFlyingStopped.raise();
}

void HeroCtrl::fixed_update() {
    const float dt = engine::Time::delta_time();
    read_input();
    ground_check();
    animate(dt);
    if (baseState == BaseState::Base) {
        on_foot_step(dt);
    } else if (baseState == BaseState::Fly) {
        flight_step(dt);
    }
}

// ---------------------------------------------------------------------------------------------
// Input, ground and animation parameters

void HeroCtrl::read_input() {
    // Someone cleared the stick since the last step: it stays cleared until it moves.
    if (h != lastH_ || v != lastV_) {
        // With the stick at 0.8, h and lastH_ are both 0.8. If other code sets h to 0, the
        // mismatch shows here and 0.8 is kept in heldH_; h then stays 0 while the axis reads
        // exactly 0.8, and follows again once it reads 0.79. This has to run before rawH_ is
        // refreshed below.
        stickHeld_ = true;
        heldH_ = rawH_;
        heldV_ = rawV_;
    }
    mX = engine::Input::key(engine::Key::LeftShift)
             ? 0.0f
             : engine::Input::axis(OrbitCamera::kHorizontalAxis);
    rawH_ = engine::Input::axis("Horizontal");
    rawV_ = engine::Input::axis("Vertical");
    if (stickHeld_ && (rawH_ != heldH_ || rawV_ != heldV_)) stickHeld_ = false;
    h = stickHeld_ ? 0.0f : rawH_;
    v = stickHeld_ ? 0.0f : rawV_;
    lastH_ = h;
    lastV_ = v;
    const bool jump = engine::Input::button("Jump");
    // True for a single step per press, so a press in mid-air isn't saved up for the landing.
    jumpPressed_ = jump && !jumpHeld_;
    jumpHeld_ = jump;
}

void HeroCtrl::ground_check() {
    grounded = false;
    engine::PhysicsWorld* world = engine::PhysicsWorld::find(scene());
    if (world == nullptr) return;
    const glm::vec3 up = transform().up();
    const glm::vec3 origin = transform().position() + up * collider_centre_height();
    // groundedDistance is measured from the capsule's centre, not from the feet: with a centre 1.0
    // above the transform, the default 1.4 reaches 0.4 below it.
    grounded = world->raycast(origin, -up, groundedDistance, groundLayers).has_value();
}

float HeroCtrl::collider_centre_height() const {
    const auto* capsule = game_object().get_component<engine::CapsuleCollider>();
    return capsule != nullptr ? capsule->center().y : 0.0f;
}

void HeroCtrl::animate(float dt) {
    engine::AnimationController* a = animCtrl.get();
    if (a == nullptr) return;
    a->set_float(kAxisY, v, damping_time, dt);
    a->set_float(kAxisX, h, damping_time, dt);
    a->set_bool(kGrounded, grounded);
}

// ---------------------------------------------------------------------------------------------
// On foot

void HeroCtrl::on_foot_step(float dt) {
    // isNotFlying, set by StopFlying, is still up while the landing pulse of doFly lasts, which
    // keeps the robot from taking off again right after it has landed.
    if (doFly && !isFlying && !isNotFlying) take_off();
    // take_off may have switched to flight, and walk would then overwrite the velocity it set.
    if (baseState != BaseState::Base) return;
    combat_command();
    walk(dt);
    jump_and_land(dt);
}

void HeroCtrl::take_off() {
    // The pulse of doFly outlasts this step. flight_step lands on doFly with isFlying clear, so
    // without this flag the same pulse would end the flight it began. It also limits take-off to
    // one attempt per pulse.
    isFlying = true;
    if (!canFly) return;
    engine::RigidBody* b = body();
    if (b != nullptr) b->set_use_gravity(false);
    if (engine::AnimationController* a = animCtrl.get()) a->set_bool(kJump, true);
    if (b != nullptr) b->set_velocity(kUp * kTakeOffSpeed);
    if (baseState == BaseState::Base) {
        if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayFlyTakeOffSound();
    }
    const char* set = isPersonInHand ? kFlyWithPersonInHand : kFly;
    if (!has_animation_set(set)) return;
    use_animation_set(set);
    holster();
    baseState = BaseState::Fly;
    jumping_ = false;
    engine::Log::write("HeroCtrl: took off at " + describe(transform().position()));
}

void HeroCtrl::combat_command() {
    if (doCombat && !lastDoCombat_) {
        weaponDrawn_ = !weaponDrawn_;
        if (engine::AnimationController* a = animCtrl.get())
            a->set_bool(kCombatStance, weaponDrawn_);
    }
    lastDoCombat_ = doCombat;
}

void HeroCtrl::holster() {
    weaponDrawn_ = false;
    if (engine::AnimationController* a = animCtrl.get()) a->set_bool(kCombatStance, false);
}

// Walks at half stick and runs at full, relative to the camera, easing into the stick's
// speed; with the weapon drawn it keeps facing where the camera looks.
void HeroCtrl::walk(float dt) {
    engine::RigidBody* b = body();
    if (b == nullptr) return;
    const glm::vec3 forward = camera_forward();
    const glm::vec3 right = camera_right();
    const float amount = std::min(1.0f, glm::length(glm::vec2(h, v)));
    const glm::vec3 wish = right * h + forward * v;
    const glm::vec3 direction = glm::length(wish) > 1e-4f ? glm::normalize(wish) : glm::vec3(0.0f);
    // Two straight pieces that meet at walkSpeed. With the defaults a stick at 0.25 gives 1.3 m/s,
    // 0.5 gives 2.6, 0.75 gives 4.8 and 1.0 gives 7.0; a drawn weapon cuts that last one to 3.85.
    float speed =
        amount <= kWalkShare
            ? walkSpeed * amount / kWalkShare
            : walkSpeed + (runSpeed - walkSpeed) * (amount - kWalkShare) / (1.0f - kWalkShare);
    if (weaponDrawn_) speed *= weaponStanceSpeed;

    const glm::vec3 velocity = b->velocity();
    glm::vec2 now(velocity.x, velocity.z);
    const glm::vec2 wanted(direction.x * speed, direction.z * speed);
    glm::vec2 change = wanted - now;
    const float most = (grounded ? groundAcceleration : airAcceleration) * dt;
    // Limits the change of velocity, not the speed: with a 0.02 s step and the defaults that is
    // 0.8 m/s on the ground and 0.16 in the air. A centred stick makes wanted zero, so the same
    // limit brakes the robot.
    if (glm::length(change) > most) change = glm::normalize(change) * most;
    now += change;
    b->set_velocity({now.x, velocity.y, now.y});
    if (engine::AnimationController* a = animCtrl.get(); a != nullptr && a->has_parameter(kSpeed)) {
        a->set_float(kSpeed, glm::length(now));
    }

    if (weaponDrawn_) {
        face(forward, dt);
    } else if (amount > 0.05f) {
        face(direction, dt);
    }
}

void HeroCtrl::jump_and_land(float dt) {
    engine::RigidBody* b = body();
    if (airborne_) airTime_ += dt;
    if (!grounded && !airborne_) {
        airborne_ = true;
        airTime_ = 0.0f;
    }
    const float rising = b != nullptr ? b->velocity().y : 0.0f;
    // Right after a jump the ground ray can still reach the floor, so landing also needs the robot
    // to have stopped rising and the shortest hop to have passed. Without these the jump could be
    // ended on the very next step.
    if (grounded && airborne_ && rising <= 0.1f && airTime_ >= kShortestHop) {
        airborne_ = false;
        jumping_ = false;
        if (engine::AnimationController* a = animCtrl.get()) a->set_bool(kJump, false);
        if (airTime_ >= landingAirTime) {
            engine::Log::write("HeroCtrl: landed at " + describe(transform().position()));
            play_clip(kLandClip);
        }
        airTime_ = 0.0f;
    }
    if (grounded && !airborne_ && jumpPressed_ && b != nullptr) {
        glm::vec3 velocity = b->velocity();
        // Launch speed that reaches jumpHeight under a gravity of 9.81: for 2.2 m it is the root
        // of 43.16, about 6.57 m/s. It replaces the vertical speed, so an earlier rise or fall
        // doesn't add to it.
        velocity.y = std::sqrt(2.0f * 9.81f * jumpHeight);
        b->set_velocity(velocity);
        if (engine::AnimationController* a = animCtrl.get()) a->set_bool(kJump, true);
        airborne_ = true;
        jumping_ = true;
        airTime_ = 0.0f;
    }
}

void HeroCtrl::face(const glm::vec3& direction, float dt) {
    const glm::vec3 d = flat(direction);
    if (glm::length(d) < 0.5f) return;
    const float current = transform().euler_angles().y;
    const float wanted = glm::degrees(std::atan2(d.x, d.z));
    // Takes the shorter way round: from 350 to 10 degrees the difference of -340 becomes 20. With
    // the default turnSpeed and a 0.02 s step, 12 degrees of it are turned now.
    float turn = std::remainder(wanted - current, 360.0f);
    const float most = turnSpeed * dt;
    turn = std::clamp(turn, -most, most);
    const glm::quat rotation = glm::angleAxis(glm::radians(current + turn), kUp);
    if (engine::RigidBody* b = body(); b != nullptr && b->in_world()) {
        b->move_rotation(rotation);
    } else {
        transform().set_rotation(rotation);
    }
}

glm::vec3 HeroCtrl::camera_forward() const {
    const engine::GameObject* c = cam.get();
    const glm::vec3 f = flat(c != nullptr ? c->transform().forward() : transform().forward());
    // A camera looking straight up or down has no heading, so the robot's own is used.
    return glm::length(f) > 0.5f ? f : flat(transform().forward());
}

glm::vec3 HeroCtrl::camera_right() const {
    const glm::vec3 f = camera_forward();
    // Right of a heading, with +z forward and +x right.
    return {f.z, 0.0f, -f.x};
}

// ---------------------------------------------------------------------------------------------
// Flight

void HeroCtrl::flight_step(float dt) {
    engine::RigidBody* b = body();
    // Set on every flight step because take_off leaves the drag alone.
    if (b != nullptr) b->set_drag(flyDrag);
    if (mX != 0.0f) {
        const float degrees = mX * dt * diveRotSpeed * kDiveTurnDegrees;
        const glm::quat turned =
            transform().rotation() * glm::angleAxis(glm::radians(degrees), kUp);
        if (b != nullptr && b->in_world()) {
            b->move_rotation(turned);
        } else {
            transform().set_rotation(turned);
        }
    }
    if (doFly && !isFlying) land_from_flight();
    if ((h == 0.0f && v == 0.0f) || b == nullptr) return;

    const engine::GameObject* c = cam.get();
    const glm::vec3 look = c != nullptr ? c->transform().forward() : transform().forward();
    // look keeps its pitch, so pushing forward climbs or dives with the camera, while sideways
    // movement follows the robot's own right.
    const glm::vec3 direction = transform().right() * h + look * v;
    if (!grounded) {
        // Normalising drops how far the stick is pushed: a slight deflection flies at flySpeed
        // too.
        if (glm::length(direction) > 1e-5f) b->set_velocity(glm::normalize(direction) * flySpeed);
        return;
    }
    // Pressed against the ground with the stick held, it lifts off again after a moment.
    groundTime += dt;
    if (groundTime > kGroundLiftAfter) {
        b->set_velocity(kUp * (kGroundLiftSpeed * std::clamp(groundTime, 0.0f, 1.0f)));
        groundTime = 0.0f;
    }
}

void HeroCtrl::land_from_flight() {
    engine::RigidBody* b = body();
    if (b != nullptr) b->set_use_gravity(true);
    set_fly_effects(false);
    const char* set = isPersonInHand ? kBaseCWithPersonInHand : kBaseC;
    if (!has_animation_set(set)) return;
    if (b != nullptr) b->set_drag(baseDrag);
    use_animation_set(set);
    baseState = BaseState::Base;
    // Coming down from a flight always ends in the landing.
    airborne_ = true;
    // Starting at the threshold meets both the shortest hop and the landingAirTime tests in
    // jump_and_land, so even a landing right at the ground plays the clip.
    airTime_ = landingAirTime;
}

// The first call raises doFly; after the pulse FlyCheck lowers it and calls back here, which
// either reports the arrival or raises it again. Clearing isFlying on each round lets take_off try
// once more. An inactive robot ends the loop at the first line.
void HeroCtrl::StartFlying() {
    if (!game_object().active_in_hierarchy()) return;
    set_fly_effects(true);
    set_tilt_limits(kFlightMinAngleY, kFlightMaxAngleY);
    isFlying = false;
    isNotFlying = false;
    if (baseState == BaseState::Fly) {
        RobotFlyingStopped.raise();
        return;
    }
    set_fly_effects(true);
    doFly = !doFly;
    start_sequence(FlyCheck(true), "FlyCheck");
}

void HeroCtrl::StopFlying() {
    if (!game_object().active_in_hierarchy()) return;
    set_fly_effects(false);
    set_tilt_limits(kFootAngleY, kFootAngleY);
    isFlying = false;
    isNotFlying = true;
    if (baseState != BaseState::Fly) {
        RobotFlyingStopped.raise();
        return;
    }
    set_fly_effects(false);
    doFly = !doFly;
    start_sequence(FlyCheck(false), "FlyCheck");
}

engine::Sequence HeroCtrl::FlyCheck(bool takeOff) {
    co_await engine::wait(kFlyPulse);
    doFly = !doFly;
    if (takeOff) {
        StartFlying();
    } else {
        StopFlying();
    }
}

void HeroCtrl::set_tilt_limits(int minY, int maxY) {
    if (const engine::GameObject* c = cam.get()) {
        if (auto* orbit = c->get_component<OrbitCamera>()) orbit->set_tilt_limits(minY, maxY);
    }
}

void HeroCtrl::set_fly_effects(bool on) {
    if (HeroControllerExtension* e = extension_.get()) e->SetFlyParticles(on);
}

// ---------------------------------------------------------------------------------------------
// Carrying

void HeroCtrl::PickUpPerson() {
    const engine::AnimationController* a = animCtrl.get();
    // Works only from the empty-handed foot set, so a robot on a flight or carrying set ignores
    // the call.
    if (a == nullptr || a->animation_set() != kBaseC) return;
    isPersonInHand = !isPersonInHand;
    SetPickUpAnimValue(true);
    play_clip(kPickUpClip);
}

void HeroCtrl::SetPickUpAnimValue(bool value) {
    if (engine::AnimationController* a = animCtrl.get()) a->set_bool(kPickUp, value);
}

void HeroCtrl::ChangeAnimator() { use_animation_set(kBaseCWithPersonInHand); }

// Whatever the hands held, they are empty now: a robot that arrived without the person
// must not count as carrying afterwards.
void HeroCtrl::GotoNormalMode() {
    StopFlying();
    // In flight, StopFlying just requests the landing, which comes in a later step.
    // land_from_flight then picks its set by this flag, so it must be cleared by that time.
    isPersonInHand = false;
    use_animation_set(kBaseC);
}

// ---------------------------------------------------------------------------------------------
// Animation

bool HeroCtrl::has_animation_set(const char* name) const {
    const engine::AnimationController* a = animCtrl.get();
    return a != nullptr && a->has_animation_set(name);
}

bool HeroCtrl::use_animation_set(const char* name) {
    engine::AnimationController* a = animCtrl.get();
    return a != nullptr && a->set_animation_set(name);
}

// The clips carry the events that reach the extension; without them the extension hears
// about the landing and the pick-up straight away.
void HeroCtrl::play_clip(const char* name) {
    engine::AnimationPlayer* player = clips.get();
    if (player != nullptr && player->clip(name) != nullptr && player->play(name)) return;
    HeroControllerExtension* e = extension_.get();
    if (e == nullptr) return;
    if (std::string(name) == kLandClip) {
        e->HandleLandingEffect();
    } else {
        e->HasPickedUp();
        e->pickupAnimHandler();
    }
}

}  // namespace velmaro
