// An enemy's shots (what they hurt, by how much, and that they always sound) and the enemy
// as a whole in a small street: noticing the robot, shooting it, chasing it, dying.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "CombatTestKit.hpp"
#include "combat/EnemyController.hpp"
#include "combat/NPCAttack.hpp"
#include "combat/Spawner.hpp"
#include "scenes/CombatAssembly.hpp"

namespace velmaro {
namespace {

using namespace combat_test;

// Given to the gun as its base damage, so a roll from the base to twice the base lies between 4
// and 8.
constexpr float kBaseDamage = 4.0f;

// The shooter at the origin facing +z, with its own body round the muzzle.
NPCAttack& shooter(engine::Scene& s) {
    engine::GameObject& o = s.create_object("Shooter");
    o.add_component<engine::RigidBody>().set_kinematic(true);
    o.add_component<engine::CapsuleCollider>(0.45f, 1.8f, glm::vec3(0, 0.9f, 0));
    // A shield of its own in front of the muzzle: shots pass their shooter's parts.
    engine::GameObject& shield = s.create_object("Shield", &o);
    // The shield's centre lies 0.3 m beyond the muzzle, straight across the line to the targets at
    // z 10, so a gun that did not skip its own children would hit it first.
    shield.transform().set_local_position({0.0f, 1.3f, 0.8f});
    shield.add_component<engine::BoxCollider>(glm::vec3(1.0f, 1.0f, 0.1f));
    engine::GameObject& muzzle = s.create_object("Muzzle", &o);
    muzzle.transform().set_local_position({0.0f, 1.3f, 0.5f});
    auto& gun = o.add_component<NPCAttack>();
    gun.damage = kBaseDamage;
    // Without spread the shots keep to the aim, which lets the tests demand exactly 40 hits from
    // 40 shots.
    gun.inaccuracy = 0.0f;
    // The range has to stay between the targets at 10 m and the robot placed at 60 m to be out of
    // reach.
    gun.range = 45.0f;
    gun.muzzle = muzzle;
    return gun;
}

class NPCAttackTest : public CombatTest {};

// Only the robot, tagged "Player" and carrying its extension, is hurt; every shot sounds.
TEST_F(NPCAttackTest, OnlyTheRobotIsHurtAndEveryShotSounds) {
    // A case hits when Fire returns a value and hurts when ConsumePlayerHealth is raised. A wall
    // gives the first without the second.
    struct Case {
        const char* what;
        std::function<void(engine::Scene&)> place;
        bool hurts;
        bool hits;
    };
    const Case cases[] = {
        {"the robot",
         [](engine::Scene& s) {
             stand_in_robot(s, {0, 0, 10});
         },
         true, true},
        {"the robot, collider on a limb",
         [](engine::Scene& s) {
             engine::GameObject& r = stand_in_robot(s, {0, 0, 10});
             // With the capsule off, only the child's box can stop the shot, so the hit has to be
             // traced from the limb up to the robot that owns it.
             r.get_component<engine::CapsuleCollider>()->set_enabled(false);
             engine::GameObject& limb = s.create_object("Limb", &r);
             limb.add_component<engine::BoxCollider>(glm::vec3(1, 3, 1), glm::vec3(0, 1.5f, 0));
         },
         true, true},
        {"the player's car",
         [](engine::Scene& s) {
             stand_in_robot(s, {0, 0, 10}, false);
         },
         false, true},
        {"an enemy with a robot's parts",
         [](engine::Scene& s) {
             // The robot's parts stay and only the tag changes, which shows that the parts alone
             // do not make a target.
             stand_in_robot(s, {0, 0, 10}).set_tag("Enemy");
         },
         false, true},
        {"a wall",
         [](engine::Scene& s) {
             wall(s, {0, 1, 10}, {4, 4, 1});
         },
         false, true},
        {"the robot out of range",
         [](engine::Scene& s) {
             stand_in_robot(s, {0, 0, 60});
         },
         false, false},
        {"nothing", [](engine::Scene&) {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Ref<NPCAttack> gun;
        load([&](engine::Scene& s) {
            gun = shooter(s);
            c.place(s);
        });
        frames(2);
        std::vector<float> hurt;
        // Declared after the vector its handler writes to, so it is destroyed before that vector
        // at the end of each case.
        auto token = NPCAttack::ConsumePlayerHealth.subscribe([&](float d) { hurt.push_back(d); });
        // The counter is read before shooting and subtracted afterwards, so shots from earlier
        // cases do not matter.
        const auto sounds = sound().enemyFireSound->one_shot_count();
        int hits = 0;
        // The 40 shots go off with no frame between them and without asking ready(), and all must
        // count. Each one that returns a value adds 1.
        for (int i = 0; i < 40; ++i) hits += gun->Fire({0.0f, 1.2f, 10.0f}).has_value();
        EXPECT_EQ(hits, c.hits ? 40 : 0);
        EXPECT_EQ(hurt.size(), c.hurts ? 40u : 0u);
        EXPECT_EQ(sound().enemyFireSound->one_shot_count() - sounds, 40u);
    }
}

// Each hit is rolled afresh from the base damage up to twice it.
TEST_F(NPCAttackTest, AHitRollsFromTheBaseDamageToTwiceIt) {
    engine::Ref<NPCAttack> gun;
    load([&](engine::Scene& s) {
        gun = shooter(s);
        stand_in_robot(s, {0, 0, 10});
    });
    frames(2);
    std::vector<float> hurt;
    auto token = NPCAttack::ConsumePlayerHealth.subscribe([&](float d) { hurt.push_back(d); });
    for (int i = 0; i < 300; ++i) gun->Fire({0.0f, 1.2f, 10.0f});
    ASSERT_EQ(hurt.size(), 300u);
    // The size was asserted just above, so neither iterator is the end and both may be
    // dereferenced.
    const auto [least, most] = std::minmax_element(hurt.begin(), hurt.end());
    EXPECT_GE(*least, kBaseDamage);
    EXPECT_LE(*most, 2.0f * kBaseDamage);
    // The outer tenth of the span must be reached at both ends: below 4.4 and above 7.6. If the
    // rolls are spread evenly, 300 shots miss one of these bands with a chance of about 0.9^300,
    // or 2 in 10^14.
    EXPECT_LT(*least, kBaseDamage * 1.1f);
    EXPECT_GT(*most, kBaseDamage * 1.9f);
}

// fireRate is a time in seconds, not shots per second. With 0.5 the gun is still waiting at 0.45 s
// and ready again at 0.55 s.
TEST_F(NPCAttackTest, TheFireRateIsTheGapBetweenShots) {
    engine::Ref<NPCAttack> gun;
    load([&](engine::Scene& s) { gun = shooter(s); });
    gun->fireRate = 0.5f;
    EXPECT_TRUE(gun->ready());
    gun->Fire({0, 1, 10});
    EXPECT_FALSE(gun->ready());
    wait(0.45f);
    EXPECT_FALSE(gun->ready());
    wait(0.1f);
    EXPECT_TRUE(gun->ready());
}

// ---- the whole enemy -------------------------------------------------------------------------

// A street 12 m wide along z through x = 0, buildings either side.
std::shared_ptr<const platform::StreetMap> one_street() {
    auto m = std::make_shared<platform::StreetMap>();
    m->size = 120.0f;
    m->block_size = 60.0f;
    m->street_width = 12.0f;
    return m;
}

// The kind used by the whole-enemy tests. Their time windows rest on the 0.5 s reaction and the
// 0.5 s between shots, and attackRange keeps its default.
EnemyKind grunt() {
    EnemyKind k;
    k.id = "grunt";
    k.hitPoints = 100.0f;
    k.damage = 2.0f;
    k.fireRate = 0.5f;
    k.inaccuracy = 0.0f;
    k.reactionTime = 0.5f;
    return k;
}

class EnemyTest : public CombatTest {
protected:
    // Loads a scene with one enemy and one robot and then counts hits in hits_. The optional wall
    // stands halfway between the two and is 12 m wide, the full width of the street, so it leaves
    // no gap to see through.
    void build(const glm::vec3& enemy_at, const glm::vec3& robot_at, bool wall_between) {
        load([=, this](engine::Scene& s) {
            enemy_ = s.instantiate(CombatAssembly::enemy(grunt(), one_street()), enemy_at,
                                   glm::quat(1, 0, 0, 0));
            robot_ = stand_in_robot(s, robot_at);
            if (wall_between)
                wall(s, (enemy_at + robot_at) * 0.5f + glm::vec3(0, 2, 0), {12, 6, 1});
        });
        token_ = NPCAttack::ConsumePlayerHealth.subscribe([this](float) { ++hits_; });
    }
    EnemyController& mind() { return *enemy_->get_component<EnemyController>(); }

    engine::Ref<engine::GameObject> enemy_;
    engine::Ref<engine::GameObject> robot_;
    engine::Subscription token_;
    int hits_ = 0;
};

TEST_F(EnemyTest, AnEnemyThatSeesTheRobotTurnsAndShootsAtItsRate) {
    build({0, 0, -20}, {0, 0, 0}, false);
    enemy_->transform().set_euler_angles({0.0f, 180.0f, 0.0f});  // its back to the robot
    wait(0.3f);
    EXPECT_EQ(hits_, 0);  // still reacting
    wait(5.0f);
    EXPECT_EQ(mind().mood(), platform::EnemyMood::Attack);
    EXPECT_GT(glm::dot(enemy_->transform().forward(), glm::vec3(0, 0, 1)), 0.99f);
    // After 5.3 s in all, less the 0.5 s reaction, 4.8 s remain, which is room for 10 shots at 0.5
    // s. The upper bound allows one more and the lower one leaves about a second for turning
    // round.
    EXPECT_GE(hits_, 8);  // a shot every 0.5 s once it has turned
    EXPECT_LE(hits_, 11);
}

TEST_F(EnemyTest, AWallKeepsTheRobotUnseenUntilItShoots) {
    build({0, 0, -20}, {0, 0, 0}, true);
    wait(3.0f);
    EXPECT_EQ(hits_, 0);
    EXPECT_NE(mind().mood(), platform::EnemyMood::Alerted);
    EXPECT_NE(mind().mood(), platform::EnemyMood::Chase);
    // The 5 points are far from killing an enemy of 100 and the wall still stands, so it is the
    // damage that starts the chase, not sight.
    CharacterDamage::of(*enemy_.get())
        ->ApplyDamage(5.0f, {}, {}, robot_.get(), true, false, nullptr, 0.0f);
    wait(1.0f);
    EXPECT_EQ(mind().mood(), platform::EnemyMood::Chase);
}

// Chasing round a block (about 190 m of street at 5 m/s), it keeps to the street the whole
// way and ends up in range.
TEST_F(EnemyTest, AChaseKeepsToTheStreets) {
    build({0, 0, -40}, {30, 0, 60}, false);
    CharacterDamage::of(*enemy_.get())
        ->ApplyDamage(1.0f, {}, {}, nullptr, true, false, nullptr, 0.0f);
    // Built by the same function as the enemy's own map, so the check and the enemy agree on where
    // the streets are.
    const auto map = one_street();
    float closest = 1e9f;
    // At 5 m/s, 45 s covers 225 m, enough for the whole way. Testing each frame catches a short
    // cut through a building that the end position would not show.
    for (int i = 0; i < frames_in(45.0f); ++i) {
        frames(1);
        const glm::vec3 p = enemy_->transform().position();
        ASSERT_TRUE(map->can_walk(p.x, p.z)) << "frame " << i << " at " << p.x << ", " << p.z;
        closest = std::min(closest, glm::distance(p, robot_->transform().position()));
    }
    EXPECT_LT(closest, grunt().attackRange + 1.0f);
    EXPECT_EQ(mind().mood(), platform::EnemyMood::Attack);
}

TEST_F(EnemyTest, ADeadEnemyShootsNoMore) {
    build({0, 0, -20}, {0, 0, 0}, false);
    wait(2.0f);
    // The enemy must have been shooting before it dies, or the unchanged count below would prove
    // nothing.
    ASSERT_GT(hits_, 0);
    CharacterDamage::of(*enemy_.get())
        ->ApplyDamage(500.0f, {}, {}, nullptr, true, false, nullptr, 0.0f);
    const int before = hits_;
    // Long enough for six more shots at the enemy's rate.
    wait(3.0f);
    EXPECT_EQ(hits_, before);
}

// A spawner's copy drops from its 20 m, lands on the street and keeps its own build.
TEST_F(EnemyTest, ASpawnedEnemyDropsToTheStreetAtItsOwnScale) {
    load([](engine::Scene& s) {
        auto& spawner = s.create_object("Spawner").add_component<Spawner>();
        spawner.Objectman = CombatAssembly::enemy(grunt(), one_street());
        spawner.enemyCount = 1.0f;
        spawner.radiun = 3;
    });
    wait(0.5f);
    const std::vector<engine::GameObject*> enemies = scene().find_with_tag("Enemy");
    // Asserted before enemies[0] is used. The pointer is then kept across the wait, so the enemy
    // must not be destroyed in that time.
    ASSERT_EQ(enemies.size(), 1u);
    wait(3.0f);
    EXPECT_NEAR(enemies[0]->transform().position().y, 0.0f, 1e-4f);
    EXPECT_EQ(enemies[0]->transform().local_scale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace velmaro
