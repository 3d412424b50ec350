// The minigun barrel: what its line test reports and sparks on, its aim, its shells, tracer,
// sound and camera shake, frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "CombatTestKit.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "combat/ShellRemover_Handler.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "gameplay/ShakeCamera.hpp"

namespace velmaro {
namespace {

using namespace combat_test;

// Notes the moment and place each shell appears.
struct ShellLog {
    struct Entry {
        double time;
        glm::vec3 at;
    };
    std::vector<Entry> entries;
};
// File-wide because the shell factory captures nothing and has no way to the fixture. It outlives
// a test, so it has to be cleared before the next one counts.
ShellLog shell_log;

// Records in awake, before the shell has had time to move, so the logged position is the place
// where it was spawned.
class ShellBirth : public engine::Component {
public:
    void awake() override {
        shell_log.entries.push_back({engine::Time::time(), transform().position()});
    }
};

// The two points mirror each other across the gun, 0.6 m apart, so a logged position shows which
// one a shell came from.
const glm::vec3 kEject1(0.3f, 1.0f, 0.0f);
const glm::vec3 kEject2(-0.3f, 1.0f, 0.0f);

class MiniGunTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        shell_log.entries.clear();
    }

    // A barrel at 1 m height facing +z with a 20 m line; `world` adds what stands in front.
    MiniGun_FireScript_Handler& build(std::function<void(engine::Scene&)> world,
                                      bool gunOne = true) {
        // The whole scene is made inside the load callback, with the handler's fields filled in
        // the same call that adds it. Tests that call build() in a loop get a new scene each time,
        // so a gun reference from an earlier pass must not be used again.
        load([this, world, gunOne](engine::Scene& s) {
            auto& cam = s.create_object("Camera").add_component<ShakeCamera>();
            camera_ = cam;
            engine::GameObject& gun = s.create_object("Gun");
            gun.transform().set_local_position({0.0f, 1.0f, 0.0f});
            s.create_object("RangeEnd", &gun).transform().set_local_position({0.0f, 0.0f, 20.0f});
            engine::GameObject& start = s.create_object("StartPosition", &gun);
            start.transform().set_local_position({0.0f, 0.0f, 0.5f});
            engine::GameObject& aim = s.create_object("Aim", &gun);
            engine::GameObject& front = s.create_object("Front", &aim);
            auto& model =
                s.create_object("FrontModel", &front).add_component<engine::MeshRenderer>();
            // Unlike the start position and the aim, the ejection points have no parent, so their
            // local positions are world positions and can be compared directly with the shell log.
            engine::GameObject& eject1 = s.create_object("Eject1");
            eject1.transform().set_local_position(kEject1);
            eject1.transform().set_euler_angles({0.0f, 90.0f, 0.0f});
            engine::GameObject& eject2 = s.create_object("Eject2");
            eject2.transform().set_local_position(kEject2);
            engine::GameObject& tracer = s.create_object("Tracer", &gun);
            auto& ps = tracer.add_component<engine::ParticleSystem>("tracer");
            // Off at the start, so a test that finds emission on knows that firing switched it on.
            ps.emission_enabled = false;

            auto& h = gun.add_component<MiniGun_FireScript_Handler>();
            h.startPosition = start;
            h.ParentTransform = aim;
            h.miniGun_FrontSideRotator = front;
            h.bulletTracer = tracer;
            h.emptyShellSpawn_location = eject1;
            h.emptyShellSpawn_locationForGun2 = eject2;
            h.gunOne = gunOne;
            h.cam = cam;
            // A prefab is a name plus a factory. Besides the physics body and the remover that the
            // game's shell needs, this one carries the logger that fills shell_log.
            h.emptyshells = {"EmptyShell", [](engine::Scene& sc) -> engine::GameObject& {
                                 engine::GameObject& o = sc.create_object("EmptyShell");
                                 o.add_component<engine::RigidBody>();
                                 o.add_component<ShellBirth>();
                                 o.add_component<ShellRemover_Handler>();
                                 return o;
                             }};
            h.fireParticle = {"Impact", [](engine::Scene& sc) -> engine::GameObject& {
                                  return sc.create_object("Impact");
                              }};
            gun_ = h;
            front_model_ = model;
            aim_ = aim;
            // The scenery is added last, at world coordinates; something centred at height 1 on
            // the z axis stands in the barrel's line.
            world(s);
        });
        frames(3);  // the physics world has stepped once: line tests see the scenery
        return *gun_.get();
    }

    int alive(const char* name) {
        // Objects already marked for destruction may still be in the scene's list, so they are
        // left out of the count.
        return static_cast<int>(std::count_if(
            scene().objects().begin(), scene().objects().end(),
            [name](const auto& o) { return o->name() == name && !o->destroy_pending(); }));
    }
    // The coordinator's part in tests: every report takes `per_hit` off the enemy at once.
    void damage_per_report(float per_hit) {
        reports_ = 0;
        // The token is a member because the subscription has to outlive this call and stay in
        // force while the test runs its frames.
        token_ = MiniGun_FireScript_Handler::GunBulletsFired.subscribe(
            [this, per_hit](engine::GameObject& e) {
                ++reports_;
                // The report is counted before this lookup, so a hit on something without a
                // CharacterDamage would still show up in reports_.
                if (CharacterDamage* d = CharacterDamage::of(e)) {
                    d->ApplyDamage(per_hit, {}, {}, nullptr, true, false, nullptr, 0.0f);
                }
            });
    }

    engine::Ref<MiniGun_FireScript_Handler> gun_;
    engine::Ref<ShakeCamera> camera_;
    engine::Ref<engine::MeshRenderer> front_model_;
    engine::Ref<engine::GameObject> aim_;
    engine::Subscription token_;
    int reports_ = 0;
};

TEST_F(MiniGunTest, FiringAtNothingRunsTracerSoundShakeAndShellsButReportsNothing) {
    MiniGun_FireScript_Handler& gun = build([](engine::Scene&) {});
    damage_per_report(5.0f);
    gun.fireButton_State(true);
    frames(1);
    EXPECT_TRUE(gun.firing);
    EXPECT_TRUE(gun.pst->emission_enabled);
    EXPECT_TRUE(sound().miniGunFireSound->is_playing());
    EXPECT_TRUE(camera_->isShakeRunning);
    EXPECT_FLOAT_EQ(camera_->shakeIntensity, MiniGun_FireScript_Handler::kShakeIntensity);
    EXPECT_TRUE(front_model_->visible);
    wait(1.0f);
    EXPECT_EQ(reports_, 0);
    EXPECT_EQ(alive("Impact"), 0);
    EXPECT_FALSE(gun.line_hit().has_value());
    // The first shell comes a full interval after the press, not with it: 0.1, 0.2 and so on to
    // 1.0 s makes ten.
    EXPECT_EQ(shell_log.entries.size(), 10u);  // one every 0.1 s
}

// Sparks every frame on the scenery, and only there; the aim never moves off its rest.
TEST_F(MiniGunTest, SceneryTakesSparksEveryFrameAndNeverTheAim) {
    struct Case {
        const char* tag;
        int sparks_per_frame;
    };
    // The spelling of the first tag is the one the handler compares with; writing it differently
    // here would give no sparks.
    for (const Case c : {Case{"Envirenment", 1}, Case{"Untagged", 0}, Case{"Player", 0}}) {
        SCOPED_TRACE(c.tag);
        MiniGun_FireScript_Handler& gun = build([&c](engine::Scene& s) {
            wall(s, {0, 1, 10}, {4, 4, 1}, c.tag);
        });
        damage_per_report(5.0f);
        gun.fireButton_State(true);
        frames(10);
        EXPECT_EQ(reports_, 0);
        // The line meets the wall in all three cases, so missing sparks come from the tag and not
        // from a missed shot.
        ASSERT_TRUE(gun.line_hit().has_value());
        EXPECT_EQ(gun.line_hit()->game_object()->tag(), c.tag);
        EXPECT_EQ(alive("Impact"), 10 * c.sparks_per_frame);
        EXPECT_FALSE(gun.newTarget.alive());
        // Exact comparison with the identity rotation works because the aim has not been turned at
        // all, not even by a tiny amount.
        EXPECT_EQ(aim_->transform().local_rotation(), glm::quat(1, 0, 0, 0));
    }
}

TEST_F(MiniGunTest, ImpactSparksSitAtTheHitTurnedAsTheObjectAndLastOneSecond) {
    MiniGun_FireScript_Handler& gun = build([](engine::Scene& s) {
        engine::GameObject& w = wall(s, {0, 1, 10}, {4, 4, 1});
        w.transform().set_euler_angles({0.0f, 0.0f, 30.0f});
    });
    gun.fireButton_State(true);
    frames(1);
    // One frame of fire leaves exactly one spark, whose age can then be followed.
    gun.fireButton_State(false);
    frames(1);
    engine::GameObject* spark = nullptr;
    for (const auto& o : scene().objects()) {
        if (o->name() == "Impact") spark = o.get();
    }
    ASSERT_NE(spark, nullptr);
    // The wall is 1 m deep and centred at z = 10, so its near face is at 9.5. The 30 degree turn
    // is about z and leaves that face where it is.
    EXPECT_NEAR(spark->transform().position().z, 9.5f, 0.05f);
    const engine::GameObject* w = scene().find("Wall");
    EXPECT_NEAR(glm::dot(spark->transform().rotation(), w->transform().rotation()), 1.0f, 1e-4f);
    // With the release frame the spark is about 0.92 s old here and about 1.07 s old after the
    // next wait, one reading on either side of its second.
    wait(0.9f);
    EXPECT_EQ(alive("Impact"), 1);
    wait(0.15f);
    EXPECT_EQ(alive("Impact"), 0);
}

// The line reaches an enemy while idle too, but only a firing gun reports it.
TEST_F(MiniGunTest, AnEnemyIsReportedOnlyWhileTheFireStateIsOn) {
    MiniGun_FireScript_Handler& gun = build([](engine::Scene& s) {
        stand_in_enemy(s, {0, 0, 10}, 1000.0f);
    });
    damage_per_report(5.0f);
    frames(5);
    EXPECT_EQ(reports_, 0);
    EXPECT_EQ(alive("Impact"), 0);
    ASSERT_TRUE(gun.line_hit().has_value());
    gun.fireButton_State(true);
    frames(5);
    EXPECT_EQ(reports_, 5);
    EXPECT_EQ(alive("Impact"), 5);
    // Five frames with one report of 5 each take 25 off the 1000. The field holds the health left
    // after the damage, so the listener has run before it is read.
    EXPECT_FLOAT_EQ(gun.healthOfEnemy, 1000.0f - 25.0f);
    ASSERT_TRUE(gun.newTarget.alive());
    // The target is the body part that the line struck, not the enemy's root object.
    EXPECT_EQ(gun.newTarget->name(), "Chest");
}

TEST_F(MiniGunTest, TheAimFollowsTheLastLivingEnemyHit) {
    MiniGun_FireScript_Handler& gun = build([](engine::Scene& s) {
        stand_in_enemy(s, {0, 0, 10}, 1000.0f);
    });
    // One point per report out of 1000 keeps the enemy alive throughout, as the aim follows a
    // living one.
    damage_per_report(1.0f);
    gun.fireButton_State(true);
    frames(2);
    // The chest moves up and aside; the aiming part turns after it in the next update.
    engine::GameObject* chest = scene().find("Enemy/Chest");
    chest->transform().set_local_position({3.0f, 4.0f, 0.0f});
    frames(1);
    const glm::vec3 to =
        glm::normalize(chest->transform().position() - aim_->transform().position());
    // Both vectors have length one, so a dot product near 1 means that the aim points straight at
    // the chest.
    EXPECT_NEAR(glm::dot(aim_->transform().forward(), to), 1.0f, 1e-4f);
}

// The killing report is raised and sparks; later frames find no enemy; the aim freezes.
TEST_F(MiniGunTest, ADyingEnemyIsKilledOnceAndTheAimStops) {
    MiniGun_FireScript_Handler& gun = build([](engine::Scene& s) {
        stand_in_enemy(s, {0, 0, 10}, 10.0f);
    });
    damage_per_report(5.0f);
    Counter kills(CharacterDamage::EnemyKilled);
    gun.fireButton_State(true);
    frames(1);
    EXPECT_FLOAT_EQ(gun.healthOfEnemy, 5.0f);
    // Taken while the enemy is alive, to show below that the kill leaves the target as it was.
    const engine::Ref<engine::GameObject> chest = gun.newTarget;
    frames(1);  // 5 -> 0: killed
    EXPECT_EQ(kills.count, 1);
    EXPECT_EQ(reports_, 2);
    EXPECT_EQ(alive("Impact"), 2);
    EXPECT_FLOAT_EQ(gun.healthOfEnemy, 0.0f);
    EXPECT_EQ(gun.newTarget.get(), chest.get());  // left as it was
    const glm::quat rest = aim_->transform().rotation();
    // Moving the chest would turn an aim that still followed it. An unchanged rotation over the
    // next 20 frames shows that the target is kept but no longer tracked.
    chest->transform().set_local_position({5.0f, 0.0f, 0.0f});
    frames(20);
    EXPECT_EQ(kills.count, 1);
    EXPECT_EQ(reports_, 2);
    EXPECT_EQ(aim_->transform().rotation(), rest);
}

TEST_F(MiniGunTest, ReleasingStopsTheBurstAndClearsTheTargetAtOnce) {
    MiniGun_FireScript_Handler& gun = build([](engine::Scene& s) {
        stand_in_enemy(s, {0, 0, 10}, 1000.0f);
    });
    damage_per_report(1.0f);
    gun.fireButton_State(true);
    frames(5);
    ASSERT_TRUE(gun.newTarget.alive());
    gun.fireButton_State(false);
    frames(1);
    EXPECT_FALSE(gun.newTarget.alive());
    EXPECT_FALSE(gun.firing);
    EXPECT_FALSE(gun.once);
    EXPECT_FALSE(gun.pst->emission_enabled);
    EXPECT_FALSE(sound().miniGunFireSound->is_playing());
    EXPECT_FALSE(front_model_->visible);
    // Counted after the release; an ejector still running would add about five shells in the half
    // second that follows.
    const auto shells = shell_log.entries.size();
    wait(0.5f);
    EXPECT_EQ(shell_log.entries.size(), shells);
}

// Shells every 0.1 s from the barrel's own ejection point, each gone half a second later.
TEST_F(MiniGunTest, ShellsComeEveryTenthOfASecondAndLastHalfASecond) {
    for (const bool gunOne : {true, false}) {
        SCOPED_TRACE(gunOne ? "first gun" : "second gun");
        // SetUp clears the log once per test, so the second pass has to drop the first gun's
        // shells itself.
        shell_log.entries.clear();
        MiniGun_FireScript_Handler& gun = build([](engine::Scene&) {}, gunOne);
        gun.fireButton_State(true);
        frames(1);
        const double started = engine::Time::time();
        // Stops midway between the fifth shell at 0.5 s and the sixth at 0.6 s, so a frame of
        // rounding cannot change the count.
        wait(0.55f);
        ASSERT_EQ(shell_log.entries.size(), 5u);
        for (std::size_t i = 0; i < shell_log.entries.size(); ++i) {
            EXPECT_NEAR(shell_log.entries[i].time - started, 0.1 * static_cast<double>(i + 1),
                        kFrame + 1e-6);
            const glm::vec3 from = gunOne ? kEject1 : kEject2;
            EXPECT_NEAR(glm::distance(shell_log.entries[i].at, from), 0.0f, 1e-4f);
        }
        EXPECT_EQ(alive("EmptyShell"), 5);
        wait(0.1f);  // the first shell reaches its half second
        // Still five, but not the same five: by 0.65 s the shell from 0.1 s has gone and the one
        // from 0.6 s has come.
        EXPECT_EQ(alive("EmptyShell"), 5);
        gun.fireButton_State(false);
        wait(0.6f);
        EXPECT_EQ(alive("EmptyShell"), 0);
    }
}

// Let go and press again inside one shell interval: still ten shells a second, not twenty.
TEST_F(MiniGunTest, AQuickReleaseAndPressKeepsOneShellEjector) {
    MiniGun_FireScript_Handler& gun = build([](engine::Scene&) {});
    gun.fireButton_State(true);
    wait(0.25f);
    gun.fireButton_State(false);
    // One frame is far shorter than the 0.1 s interval, so an ejector from the first press that
    // merely slept through the release would wake beside the new one.
    frames(1);
    gun.fireButton_State(true);
    const auto before = shell_log.entries.size();
    // From the second press shells come at 0.1 to 1.0 s and the next is due at 1.1 s, so one
    // ejector gives ten; two would give about twice that.
    wait(1.05f);
    EXPECT_EQ(shell_log.entries.size() - before, 10u);
}

// The push is one force along the shell's forward axis of 40 to 69 newtons, felt over one
// physics step by a body of 1 kg.
TEST_F(MiniGunTest, AShellIsPushedAlongItsForwardAxis) {
    std::vector<float> speeds;
    load([](engine::Scene&) {});
    for (int i = 0; i < 30; ++i) {
        engine::GameObject& o = scene().create_object("EmptyShell");
        // A quarter turn about y points the shell's forward axis along +x, so the push shows in
        // the x velocity and z stays at zero.
        o.transform().set_euler_angles({0.0f, 90.0f, 0.0f});
        auto& body = o.add_component<engine::RigidBody>();
        body.set_use_gravity(false);
        o.add_component<ShellRemover_Handler>();
    }
    frames(2);
    for (const auto& o : scene().objects()) {
        if (o->name() != "EmptyShell") continue;
        const glm::vec3 v = o->get_component<engine::RigidBody>()->velocity();
        EXPECT_NEAR(v.z, 0.0f, 1e-4f);
        speeds.push_back(v.x);
    }
    // Fatal on purpose: with no speeds collected, the minimum and maximum below would read past an
    // empty list.
    ASSERT_EQ(speeds.size(), 30u);
    for (float v : speeds) {
        EXPECT_GE(v, 40.0f * engine::Time::kFixedDeltaTime - 1e-4f);
        EXPECT_LE(v, 69.0f * engine::Time::kFixedDeltaTime + 1e-4f);
    }
    // A spread among the thirty shows that the force is drawn anew for the shells and not once for
    // all of them.
    EXPECT_GT(*std::max_element(speeds.begin(), speeds.end()),
              *std::min_element(speeds.begin(), speeds.end()));
}

TEST_F(MiniGunTest, TheCameraAxisEventIsDeclaredButNeverRaised) {
    MiniGun_FireScript_Handler& gun = build([](engine::Scene& s) {
        // At 5 per report the enemy's 50 health is gone after ten reports, so the second of fire
        // covers a living target, its death and firing on with none.
        stand_in_enemy(s, {0, 0, 10}, 50.0f);
    });
    damage_per_report(5.0f);
    Counter<int, int> axis(MiniGun_FireScript_Handler::SetYAxis);
    gun.fireButton_State(true);
    wait(1.0f);
    gun.fireButton_State(false);
    frames(2);
    // Shows that the gun did hit something; without it the zero below would also hold for a gun
    // that had not fired.
    EXPECT_GT(reports_, 0);
    EXPECT_EQ(axis.count, 0);
}

}  // namespace
}  // namespace velmaro
