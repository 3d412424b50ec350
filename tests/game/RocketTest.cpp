// The rocket launcher's timing, the homing missile's flight and impact, and the damage
// areas missiles blow up in.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "CombatTestKit.hpp"
#include "combat/HomingMissile_Launcher.hpp"
#include "combat/LauncherMechanics_Handler.hpp"
#include "combat/RocketDamage_AreaHandler.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "scenes/CombatAssembly.hpp"

namespace velmaro {
namespace {

using namespace combat_test;

constexpr float kVelocity = 0.5f;  // metres per frame

// An object marked for destruction can still be in the scene's list, so it is left out. The bool
// adds 1 to n for each match.
int alive(engine::Scene& s, const char* name) {
    int n = 0;
    for (const auto& o : s.objects()) n += o->name() == name && !o->destroy_pending();
    return n;
}

// Gives the first match in list order, or null. The pointer does not keep the object alive, so
// callers take a Ref before running frames in which it may be removed.
engine::GameObject* find_alive(engine::Scene& s, const char* name) {
    for (const auto& o : s.objects()) {
        if (o->name() == name && !o->destroy_pending()) return o.get();
    }
    return nullptr;
}

// The target has no collider, so a missile can steer at it but has nothing to strike. Tests that
// want an impact put a wall or an enemy in the way.
engine::GameObject& target_at(engine::Scene& s, const glm::vec3& at) {
    engine::GameObject& t = s.create_object("Target");
    t.set_tag("Target");
    t.transform().set_local_position(at);
    return t;
}

// The game's missile, placed by hand facing +z.
engine::GameObject& missile_at(engine::Scene& s, const glm::vec3& at) {
    return s.instantiate(CombatAssembly::missile(kVelocity), at, glm::quat(1, 0, 0, 0));
}

// An enemy with the rocket area the game gives enemies.
CharacterDamage& enemy_with_area(engine::Scene& s, const glm::vec3& feet, float hp, bool isEnemy) {
    // The area is a trigger, so a missile passes through it and can still strike the enemy inside.
    // Its sphere is centred 1 m above the feet with a radius of 2.5: for an enemy at z = 15, a
    // missile coming along z at height 1 meets it around z = 12.5, ahead of the body.
    CharacterDamage& enemy = stand_in_enemy(s, feet, hp);
    engine::GameObject& area = s.create_object("RocketArea", &enemy.game_object());
    area.add_component<engine::SphereCollider>(2.5f, glm::vec3(0, 1, 0)).set_trigger(true);
    area.add_component<RocketDamage_AreaHandler>().isEnemy = isEnemy;
    return enemy;
}

// Adds nothing to CombatTest. It gives the missile tests a suite name and LauncherTest its base.
class RocketTest : public CombatTest {};

// ---- the launcher ---------------------------------------------------------------------------

class LauncherTest : public RocketTest {
protected:
    // Loads a robot with a launcher, runs one frame and only then subscribes. reports_ therefore
    // holds what is reported from this point on, and nothing from the load or the first frame.
    LauncherMechanics_Handler& build() {
        load([this](engine::Scene& s) {
            engine::GameObject& robot = s.create_object("Robot");
            engine::GameObject& spawn = s.create_object("RocketSpawn", &robot);
            // The robot stands at the origin, so this local offset is also the world position at
            // which the missile is expected.
            spawn.transform().set_local_position({0.0f, 1.5f, 2.0f});
            spawn.transform().set_euler_angles({0.0f, 90.0f, 0.0f});
            auto& launcher = robot.add_component<LauncherMechanics_Handler>();
            launcher.rocketSpawn_Point = spawn;
            // The template turns its missile 30 degrees; the spawn point's 90 must not count.
            launcher.rocket = {"Missile", [](engine::Scene& sc) -> engine::GameObject& {
                                   // A bare object with no flight or collider, so a frame later it
                                   // is still where the launcher put it.
                                   engine::GameObject& m = sc.create_object("Missile");
                                   m.transform().set_euler_angles({0.0f, 30.0f, 0.0f});
                                   return m;
                               }};
            // The local reference ends with this callback, while build() needs the launcher after
            // the load.
            launcher_ = launcher;
        });
        frames(1);
        // The event belongs to the class, not to one launcher. The token goes into the fixture so
        // that it outlasts build().
        token_ = LauncherMechanics_Handler::SetRocketButton.subscribe([this](bool check) {
            reports_.push_back({engine::Time::frame_count(), check});
        });
        return *launcher_.get();
    }
    // Keeps the frame beside the value, so a test can check when a report came and not just the
    // order.
    struct Report {
        std::int64_t frame;
        bool check;
    };
    engine::Ref<LauncherMechanics_Handler> launcher_;
    engine::Subscription token_;
    std::vector<Report> reports_;
};

TEST_F(LauncherTest, OnePressTurnsTheControlOffAtOnceAndOnTenSecondsLater) {
    LauncherMechanics_Handler& launcher = build();
    const std::int64_t pressed = engine::Time::frame_count();
    launcher.rocketLauncher_Clicked();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_FALSE(reports_[0].check);
    EXPECT_EQ(reports_[0].frame, pressed);
    EXPECT_TRUE(sound().rocketFireSound->is_playing());
    // The press reports and starts the sound within the call itself, but the missile appears only
    // in the next frame.
    EXPECT_EQ(alive(scene(), "Missile"), 0);

    frames(1);
    ASSERT_EQ(alive(scene(), "Missile"), 1);
    const engine::GameObject* missile = find_alive(scene(), "Missile");
    EXPECT_NEAR(glm::distance(missile->transform().position(), glm::vec3(0, 1.5f, 2)), 0.0f, 1e-5f);
    // 30 is the template's own turn. 90 would mean that the spawn point's turn had replaced it,
    // 120 that the two had been added.
    EXPECT_NEAR(missile->transform().euler_angles().y, 30.0f, 1e-3f);

    // One frame has passed since the press, so this brings the total to frames_in(10) - 1, the
    // last frame at which the control must still be off. The single frame after it must bring the
    // second report.
    frames(frames_in(10.0f) - 2);
    EXPECT_EQ(reports_.size(), 1u);
    frames(1);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_TRUE(reports_[1].check);
    EXPECT_EQ(reports_[1].frame - pressed, frames_in(10.0f));
}

// The robot turned into the car mid-recharge: the control still comes back on time.
TEST_F(LauncherTest, ARechargeCutShortBySwitchingTheRobotOffEndsWhenItReturns) {
    LauncherMechanics_Handler& launcher = build();
    launcher.rocketLauncher_Clicked();
    wait(4.0f);
    launcher.game_object().set_active(false);
    wait(3.0f);
    launcher.game_object().set_active(true);
    // The time spent switched off counts towards the recharge: 4 + 3 + 2.9 = 9.9 s is just short
    // of ten, and the next 0.2 s passes it. If the clock stopped while the robot was off, only 7.1
    // s would have run by then.
    wait(2.9f);
    EXPECT_EQ(reports_.size(), 1u);
    wait(0.2f);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_TRUE(reports_[1].check);
}

// ---- the missile ------------------------------------------------------------------------------

// The step is per frame: the same frames cover the same ground whatever their length.
TEST_F(RocketTest, TheMissileMovesItsVelocityEveryFrameWhateverTheFrameTime) {
    for (const float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE(dt);
        // The target is far enough away not to matter: 21 frames at 0.5 m come to 10.5 m of the
        // 500.
        load([](engine::Scene& s) { target_at(s, {0.0f, 0.0f, 500.0f}); });
        engine::GameObject& m = missile_at(scene(), {0.0f, 0.0f, 0.0f});
        // The first frame is left out of the measure, so whatever the missile does on starting
        // cannot disturb it.
        frames(1, dt);
        const float from = m.transform().position().z;
        // 20 frames at 0.5 m make 10 m for each of the three frame lengths. A step scaled by time
        // would give three different distances.
        frames(20, dt);
        EXPECT_NEAR(m.transform().position().z - from, 20.0f * kVelocity, 1e-3f);
    }
}

TEST_F(RocketTest, TheMissileTurnsToTheTargetEachFrame) {
    load([](engine::Scene& s) { target_at(s, {30.0f, 10.0f, 0.0f}); });
    engine::GameObject& m = missile_at(scene(), {0.0f, 0.0f, 0.0f});
    engine::GameObject* target = scene().find("Target");
    for (int i = 0; i < 5; ++i) {
        // Moving the target before each frame, from z = 0 to z = 15 in five steps, exposes a
        // missile that keeps its first heading.
        target->transform().set_local_position(target->transform().local_position() + (glm::vec3(0.0f, 0.0f, 3.0f)));
        const glm::vec3 before = m.transform().position();
        frames(1);
        const glm::vec3 moved = m.transform().position() - before;
        // Measured from the position before the frame, because the missile must turn first and
        // then step along the new heading. A dot product of 1 means it moved straight at the
        // target. A missile that had not moved would give NaN, which also fails the check.
        const glm::vec3 to = glm::normalize(target->transform().position() - before);
        EXPECT_NEAR(glm::dot(glm::normalize(moved), to), 1.0f, 1e-4f);
    }
}

// Nothing to steer at: it stays put, as the package's missile does, but is gone after 10 s.
TEST_F(RocketTest, AMissileWithNoTargetStaysStillAndIsRemovedAfterItsLife) {
    load([](engine::Scene&) {});
    engine::GameObject& m = missile_at(scene(), {0.0f, 5.0f, 0.0f});
    // The Ref can be asked whether the missile still exists. The plain reference must not be used
    // once the missile is removed.
    const engine::Ref<engine::GameObject> ref(m);
    wait(9.9f);
    ASSERT_TRUE(ref.alive());
    EXPECT_NEAR(glm::distance(ref->transform().position(), glm::vec3(0, 5, 0)), 0.0f, 1e-4f);
    wait(0.2f);
    EXPECT_FALSE(ref.alive());
}

// Scenery: no report, an explosion where it struck, the missile dark and gone after 5 s.
TEST_F(RocketTest, AMissileStrikingSceneryExplodesAndIsRemovedFiveSecondsLater) {
    load([](engine::Scene& s) {
        target_at(s, {0.0f, 1.0f, 100.0f});
        wall(s, {0, 1, 20}, {10, 10, 1});
    });
    Counter<engine::GameObject&, HomingMissile_Launcher&> fired(
        HomingMissile_Launcher::RocketFired);
    const engine::Ref<engine::GameObject> m(missile_at(scene(), {0.0f, 1.0f, 0.0f}));
    engine::GameObject* blast = nullptr;
    // 120 frames allow 60 m of flight for a wall 20 m away, so a missile that misses ends in a
    // failed ASSERT and not in an endless loop.
    for (int i = 0; i < 120 && blast == nullptr; ++i) {
        frames(1);
        blast = find_alive(scene(), "Explosion");
    }
    ASSERT_NE(blast, nullptr);
    const engine::Ref<engine::GameObject> explosion(blast);
    EXPECT_EQ(fired.count, 0);
    // The wall is centred at z = 20 and 1 m thick, which puts its near face at 19.5.
    EXPECT_NEAR(blast->transform().position().z, 19.5f, 1.5f);
    ASSERT_TRUE(m.alive());
    // The missile object outlives its impact. It stops following, its mesh and its first child are
    // switched off, but the SoundPlayer sits on the same object and is still playing, so removing
    // the missile at once would take the sound with it.
    EXPECT_FALSE(m->get_component<HomingMissile_Launcher>()->followTarget);
    EXPECT_FALSE(m->get_component<engine::MeshRenderer>()->visible);
    EXPECT_FALSE(m->child(0)->active_self());
    EXPECT_TRUE(m->get_component<engine::SoundPlayer>()->is_playing());
    const glm::vec3 rest = m->transform().position();
    wait(4.9f);
    ASSERT_TRUE(m.alive());
    // Some drift is allowed, but ten more frames of flight would already use up the 5 m.
    EXPECT_LT(glm::distance(m->transform().position(), rest), 5.0f);  // no longer flies
    wait(0.2f);
    EXPECT_FALSE(m.alive());
    EXPECT_FALSE(explosion.alive());
}

TEST_F(RocketTest, StrikingAnEnemyNamesTheEnemyAndTheMissile) {
    load([](engine::Scene& s) {
        target_at(s, {0.0f, 1.0f, 100.0f});
        stand_in_enemy(s, {0, 0, 15}, 5000.0f);
    });
    std::vector<std::string> named;
    engine::Ref<engine::GameObject> missile(missile_at(scene(), {0.0f, 1.0f, 0.0f}));
    // The handler only records. It neither hurts the enemy nor removes the missile, so the
    // explosion counted below comes from the strike itself.
    auto token = HomingMissile_Launcher::RocketFired.subscribe(
        [&](engine::GameObject& enemy, HomingMissile_Launcher& m) {
            named.push_back(enemy.name());
            EXPECT_EQ(&m.game_object(), missile.get());
        });
    wait(1.0f);
    // Comparing the whole list also proves that the strike was reported once.
    ASSERT_EQ(named, std::vector<std::string>{"Enemy"});
    EXPECT_EQ(alive(scene(), "Explosion"), 1);
}

// ---- damage areas -------------------------------------------------------------------------

// Through the enemy's area and into the enemy: 200 on entry (the missile turns invisible with
// a blast), then the strike's report, all in one flight; the coordinator's 2000 comes on top.
TEST_F(RocketTest, AnAreaAndADirectHitBothLandInOneFlight) {
    load([](engine::Scene& s) {
        target_at(s, {0.0f, 1.0f, 100.0f});
        enemy_with_area(s, {0, 0, 15}, 5000.0f, true);
    });
    CharacterDamage* enemy = CharacterDamage::of(*scene().find("Enemy"));
    const engine::Ref<engine::GameObject> m(missile_at(scene(), {0.0f, 1.0f, 0.0f}));
    int strikes = 0;
    float hp_at_strike = 0.0f;
    bool visible_at_strike = true;
    // Plays the coordinator's part. Hit points and visibility are read before it deals its own
    // damage, so they show what the area alone has done: 5000 - 200 = 4800. The 2000 dealt here
    // then leave 2800.
    auto token = HomingMissile_Launcher::RocketFired.subscribe(
        [&](engine::GameObject& e, HomingMissile_Launcher& missile) {
            ++strikes;
            hp_at_strike = CharacterDamage::of(e)->hitPoints;
            visible_at_strike =
                missile.game_object().get_component<engine::MeshRenderer>()->visible;
            CharacterDamage::of(e)->ApplyDamage(2000.0f, {}, {}, nullptr, true, false, nullptr,
                                                0.0f);
            missile.DestroyGameobject();
        });
    const auto blasts = sound().blastSound->play_count();
    wait(1.0f);
    EXPECT_EQ(strikes, 1);
    EXPECT_FLOAT_EQ(hp_at_strike, 5000.0f - RocketDamage_AreaHandler::kDamage);
    EXPECT_FALSE(visible_at_strike);
    EXPECT_FLOAT_EQ(enemy->hitPoints, 5000.0f - 200.0f - 2000.0f);
    // The missile meets both the area and the enemy, but the blast sound and the explosion must
    // each come once.
    EXPECT_EQ(sound().blastSound->play_count(), blasts + 1);
    EXPECT_EQ(alive(scene(), "Explosion"), 1);
    EXPECT_FALSE(m.alive());
}

// The area's owner takes damage only when the area says it is an enemy's; the missile is
// hidden with a blast and removed a second later either way; other objects pass.
TEST_F(RocketTest, AnAreaDamagesOnlyWhenItIsAnEnemysAndAlwaysRemovesTheMissile) {
    for (const bool isEnemy : {true, false}) {
        SCOPED_TRACE(isEnemy);
        load([isEnemy](engine::Scene& s) {
            enemy_with_area(s, {0, 0, 0}, 1000.0f, isEnemy);
            // The enemy's own capsule out of the way: only the area meets the missile.
            s.find("Enemy")->get_component<engine::CapsuleCollider>()->set_enabled(false);
        });
        frames(2);
        CharacterDamage* enemy = CharacterDamage::of(*scene().find("Enemy"));
        const auto blasts = sound().blastSound->play_count();
        // This scene has no target, so the missile stays where it is placed, at the centre of the
        // area's sphere.
        engine::GameObject& m = missile_at(scene(), {0.0f, 1.0f, 0.0f});
        const engine::Ref<engine::GameObject> ref(m);
        // A body with a collider but no missile, also inside the area and kept there by having no
        // gravity. If it set the area off as well, the enemy would be down to 600 instead of 800
        // and a second blast would be counted.
        engine::GameObject& stray = scene().create_object("Stray");
        stray.transform().set_local_position({0.0f, 1.0f, 0.5f});
        stray.add_component<engine::RigidBody>().set_use_gravity(false);
        stray.add_component<engine::SphereCollider>(0.3f);
        frames(3);
        EXPECT_FLOAT_EQ(enemy->hitPoints, isEnemy ? 800.0f : 1000.0f);
        ASSERT_TRUE(ref.alive());
        EXPECT_FALSE(ref->get_component<engine::MeshRenderer>()->visible);
        EXPECT_EQ(sound().blastSound->play_count(), blasts + 1);
        // The three frames above already count towards the second, so 0.9 s stays under it and a
        // further 0.15 s passes it.
        wait(0.9f);
        EXPECT_TRUE(ref.alive());
        wait(0.15f);
        EXPECT_FALSE(ref.alive());
    }
}

}  // namespace
}  // namespace velmaro
