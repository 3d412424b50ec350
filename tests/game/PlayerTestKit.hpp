/*
 * Builds a small scene by hand and steps it, so the player's code can be tested without loading a
 * level. A fixture derived from PlayerTest calls build(), which creates the sound manager, ground,
 * robot, HUD and coordinator in that order, lets the caller add more, and then runs half a second.
 * After that the tests raise events or call methods, advance time with run() or step(), and read
 * the results through the stored pointers. Those pointers are null until build() has run.
 */
#pragma once
// A small world for the player's tests: flat ground, the sound manager, the robot built the
// way the game builds it (capsule body, animation sets and clips, controller, extension,
// flight flames, orbit camera with its shake), a bare HUD and the coordinator wired to
// them. Frames are one physics step long, so a frame count is a step count.

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/EngineTestKit.hpp"
#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/audio/ClipCache.hpp"
#include "engine/audio/ClipSynth.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Binding.hpp"
#include "engine/core/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/ui/Image.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "gameplay/OrbitCamera.hpp"
#include "gameplay/ShakeCamera.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "scenes/SoundAssembly.hpp"
#include "state/GameConstants.hpp"

namespace velmaro::player_test {

using engine::GameObject;

constexpr float kStep = engine::Time::kFixedDeltaTime;

// Adding a half before the cast rounds to the nearest step, so a quotient of 24.9999 gives 25 and
// not 24. This holds for durations of zero or more, since the cast cuts toward zero.
inline int steps(float seconds) { return static_cast<int>(seconds / kStep + 0.5f); }

// Flat ground in 50 m tiles around the origin (Bullet's ray test is exact on tiles this size).
inline void ground(engine::Scene& s, int tiles_each_way = 3) {
    // With the default of 3, x and z run from -3 to 2, which makes 36 tiles covering -150 m to 150
    // m. Tile centres lie at odd multiples of 25 m, so the origin is a corner where four tiles
    // meet.
    for (int x = -tiles_each_way; x < tiles_each_way; ++x) {
        for (int z = -tiles_each_way; z < tiles_each_way; ++z) {
            auto& tile = s.create_object("Ground");
            tile.set_tag("Envirenment");
            // A tile 1 m thick centred at -0.5 has its top at height 0, the level on which the
            // robot is placed.
            tile.transform().set_local_position({50.0f * static_cast<float>(x) + 25.0f, -0.5f,
                                               50.0f * static_cast<float>(z) + 25.0f});
            tile.add_component<engine::BoxCollider>(glm::vec3(50.0f, 1.0f, 50.0f));
        }
    }
}

// The position is the box's centre, so a box 2 m high needs a centre height of 1 to stand on the
// ground. It carries the same tag as the ground tiles.
inline GameObject& box(engine::Scene& s, const char* name, glm::vec3 centre, glm::vec3 size) {
    auto& o = s.create_object(name);
    o.set_tag("Envirenment");
    o.transform().set_local_position(centre);
    o.add_component<engine::BoxCollider>(size);
    return o;
}

// Plain pointers into the scene that built the robot. They own nothing and must not be used once
// that scene or the object is gone.
struct Robot {
    GameObject* object = nullptr;
    HeroCtrl* ctrl = nullptr;
    HeroControllerExtension* extension = nullptr;
    engine::RigidBody* body = nullptr;
    engine::AnimationController* animator = nullptr;
    GameObject* camera = nullptr;
    OrbitCamera* orbit = nullptr;
    ShakeCamera* shake = nullptr;
    GameObject* dust = nullptr;
};

// Creates the player object, adds its components, then links them by hand, since no scene assembly
// does it here. The flames, dust and metal sound are children of the player, while the camera is
// an object of its own, so switching the player off leaves the camera active.
inline Robot make_robot(engine::Scene& s, glm::vec3 at) {
    Robot r;
    auto& o = s.create_object("Player");
    o.set_tag("Player");
    o.set_layer(HeroCtrl::kPlayerLayer);
    o.transform().set_local_position(at);
    r.object = &o;
    r.body = &o.add_component<engine::RigidBody>();
    r.body->set_mass(120.0f);
    r.body->set_freeze_rotation(true);
    // The centre is half the height of 2.3, which puts the capsule's lowest point at the object's
    // origin. A robot made at height 0 therefore stands on the ground instead of sinking into it.
    o.add_component<engine::CapsuleCollider>(0.45f, 2.3f, glm::vec3(0.0f, 1.15f, 0.0f));
    auto& a = o.add_component<engine::AnimationController>();
    // The names come from the controller's own constants, so the animator and the code that drives
    // it can't differ in spelling.
    for (const char* f : {HeroCtrl::kAxisX, HeroCtrl::kAxisY, HeroCtrl::kSpeed}) a.add_float(f);
    for (const char* b :
         {HeroCtrl::kGrounded, HeroCtrl::kJump, HeroCtrl::kPickUp, HeroCtrl::kCombatStance}) {
        a.add_bool(b);
    }
    for (const char* set : {HeroCtrl::kBaseC, HeroCtrl::kFly, HeroCtrl::kBaseCWithPersonInHand,
                            HeroCtrl::kFlyWithPersonInHand, HeroCtrl::kClimb, HeroCtrl::kSwim}) {
        a.add_animation_set(set);
    }
    r.animator = &a;
    auto& clips = o.add_component<engine::AnimationPlayer>();
    r.ctrl = &o.add_component<HeroCtrl>();
    r.extension = &o.add_component<HeroControllerExtension>();
    r.ctrl->animCtrl = a;
    r.ctrl->clips = clips;
    r.extension->totalHealth = 100.0f;
    r.extension->healthLeft = 100.0f;
    auto* e = r.extension;
    clips.add_clip(HeroCtrl::kLandClip, 0.6f);
    // The handler runs 0.05 s into the landing clip, so a test that waits for the landing effect
    // has to step past that point.
    clips.add_event(
        HeroCtrl::kLandClip, 0.05f, "HeroControllerExtension.HandleLandingEffect",
        engine::weak_call(*e, [](HeroControllerExtension& x) { x.HandleLandingEffect(); }));
    clips.add_clip(HeroCtrl::kPickUpClip, 1.2f);
    clips.add_event(HeroCtrl::kPickUpClip, 0.6f, "HeroControllerExtension.HasPickedUp",
                    engine::weak_call(*e, [](HeroControllerExtension& x) { x.HasPickedUp(); }));
    // This event sits at the clip's full length of 1.2 s, while the one before it fires halfway,
    // at 0.6 s: first the grab, then the end of the animation.
    clips.add_event(
        HeroCtrl::kPickUpClip, 1.2f, "HeroControllerExtension.pickupAnimHandler",
        engine::weak_call(*e, [](HeroControllerExtension& x) { x.pickupAnimHandler(); }));
    for (const char* side : {"FlyFlameLeft", "FlyFlameRight"}) {
        auto& flame = s.create_object(side, &o);
        flame.set_active(false);
        r.extension->flyParticles.emplace_back(flame);
    }
    auto& dust = s.create_object("DustParticles", &o);
    dust.set_active(false);
    r.dust = &dust;
    // Static so that the lambda below can use it without a capture, and so that it still exists
    // whenever the cache runs that lambda.
    static const engine::ClipSynth synth;
    auto clang = engine::ClipCache::get(
        "test.metal", [] { return synth.make("test.metal", synth.tone(1800.0f, 0.2f)); });
    r.extension->metalSound =
        s.create_object("MetalSound", &o).add_component<engine::SoundPlayer>(clang);

    auto& cam = s.create_object("PlayerCamera");
    r.camera = &cam;
    r.shake = &cam.add_component<ShakeCamera>();
    r.orbit = &cam.add_component<OrbitCamera>();
    // The link goes both ways: the camera follows the robot through its target, and further down
    // the controller gets the camera.
    r.orbit->target = o;
    r.orbit->obstacle_mask = HeroCtrl::kWorldLayers;
    r.ctrl->cam = cam;
    return r;
}

// The robot on the ground at the origin, facing +z, with the HUD and the coordinator.
class PlayerTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameConstants::reset();
        // Set after the reset, which would otherwise wipe it. Level 3 is a robot level, not a
        // vehicle level.
        GameConstants::currentLevel = 3;
    }
    void TearDown() override {
        // The constants are reset last, so values written while the engine shuts down don't leak
        // into the next test.
        EngineTest::TearDown();
        GameConstants::reset();
    }

    // Builds the world; `extra` adds to it before the scene wakes.
    void build(std::function<void(engine::Scene&)> extra = {}) {
        // The steps depend on each other: the coordinator is wired to the robot and the HUD, so
        // both must exist first.
        load([this, extra](engine::Scene& s) {
            SoundAssembly::build(s.create_object("SoundManager"));
            ground(s);
            robot_ = make_robot(s, glm::vec3(0.0f));
            auto& hud_object = s.create_object("Hud");
            hud_ = &hud_object.add_component<GpUiManager>();
            auto& health =
                s.create_object("HealthFiller", &hud_object).add_component<engine::Image>();
            health.filled = true;
            health.set_fill_amount(1.0f);
            hud_->healthBarFiller = health;
            auto& fail = s.create_object("LevelFailDialog", &hud_object);
            // The dialog starts hidden so that a test can see it being opened.
            fail.set_active(false);
            hud_->levelFailDialogue = fail;
            auto& pick_up = s.create_object("PickUpControl", &hud_object);
            pick_up.set_active(false);
            hud_->rescueControls.emplace_back(pick_up);
            auto& o = s.create_object("GamePlayManager");
            coordinator_ = &o.add_component<GamePlayManager>();
            coordinator_->gpUiManager = *hud_;
            coordinator_->myPlayer = *robot_.object;
            coordinator_->playerCam = *robot_.camera;
            coordinator_->dustParticles = *robot_.dust;
            // The HUD and the coordinator share this one image, so the robot's health and the
            // jet's health bar both show in the same fill amount.
            coordinator_->healthBarFiller = health;
            // Runs last, so the caller can already use robot_, hud_ and coordinator_. The check is
            // needed because calling an empty std::function throws.
            if (extra) extra(s);
        });
        step(steps(0.5f));  // settles on the ground
    }

    void run(float seconds) { frames(steps(seconds), kStep); }
    void step(int count = 1) { frames(count, kStep); }

    HeroCtrl& ctrl() const { return *robot_.ctrl; }
    glm::vec3 position() const { return robot_.object->transform().position(); }
    float yaw() const { return robot_.object->transform().euler_angles().y; }
    SoundManager& sounds() const { return *SoundManager::instance.get(); }

    Robot robot_;
    GpUiManager* hud_ = nullptr;
    GamePlayManager* coordinator_ = nullptr;
};

// Counts the raises of a class-wide event while it lives.
class Counter {
public:
    // The argument types are deduced from the event and their values ignored. The callback keeps
    // the address of this object, so a counter has to stay where it was constructed.
    template <typename... Args>
    explicit Counter(engine::Event<Args...>& event)
        : sub_(event.subscribe([this](Args...) { ++count; })) {}
    int count = 0;

private:
    // Declared after count, so it is set up once count is zero and released before count goes
    // away; the callback never touches a dead counter.
    engine::Subscription sub_;
};

}  // namespace velmaro::player_test
