// The aircraft package's weapons and damage as the game hooks into them: whose kills count,
// the jet's health bar, the failure reason and the failure dialog, and the enemy pilots.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "CombatTestKit.hpp"
#include "combat/AircraftRocket.hpp"
#include "combat/DamageManager.hpp"
#include "combat/EnemyAircraft.hpp"
#include "combat/EnemyDead.hpp"
#include "combat/PlayerAircraftController.hpp"
#include "combat/WeaponController.hpp"
#include "engine/ui/Image.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/PlayerDead.hpp"
#include "platform/aircraft/DogfightAi.hpp"

namespace velmaro {
namespace {

using namespace combat_test;

engine::GameObject& aircraft(engine::Scene& s, const char* name, const glm::vec3& at, float hp) {
    engine::GameObject& o = s.create_object(name);
    o.transform().set_local_position(at);
    o.add_component<engine::RigidBody>().set_kinematic(true);
    o.add_component<engine::BoxCollider>(glm::vec3(6, 2, 6));
    o.add_component<DamageManager>().HP = hp;
    return o;
}

class AircraftCombatTest : public CombatTest {
protected:
    // A coordinator with a HUD whose health bar is the jet's, the player's jet and one enemy.
    void build(float jet_hp = 110.0f, bool sights = true) {
        load([this, jet_hp, sights](engine::Scene& s) {
            engine::GameObject& hud_object = s.create_object("Hud");
            auto& hud = hud_object.add_component<GpUiManager>();
            auto& bar = s.create_object("HealthBar", &hud_object).add_component<engine::Image>();
            bar.filled = true;
            bar.set_fill_amount(1.0f);
            hud.healthBarFiller = bar;
            auto& gm = s.create_object("GamePlayManager").add_component<GamePlayManager>();
            gm.gpUiManager = hud;
            gm.healthBarFiller = bar;

            engine::GameObject& jet = aircraft(s, "Jet", {0, 50, 0}, jet_hp);
            jet.set_tag("Player");
            jet.get_component<DamageManager>()->removeOnDead = false;
            jet.add_component<PlayerDead>().gpUiManager = hud;
            auto& weapons = jet.add_component<WeaponController>();
            weapons.weapons.push_back(
                {"Guns", AircraftWeapon::Kind::Bullets, 10.0f, 0.1f, 300.0f, 0.0f, 0.0f, {}});
            weapons.weapons.push_back({"Rockets",
                                       AircraftWeapon::Kind::Rockets,
                                       60.0f,
                                       4.0f,
                                       0.0f,
                                       0.0f,
                                       150.0f,
                                       {"Rocket", [](engine::Scene& sc) -> engine::GameObject& {
                                            engine::GameObject& r = sc.create_object("Rocket");
                                            r.add_component<AircraftRocket>();
                                            return r;
                                        }}});
            auto& controller = jet.add_component<PlayerAircraftController>();
            controller.weapons = weapons;
            controller.set_enabled(sights);
            s.create_object("Pilot", &jet);

            engine::GameObject& enemy = aircraft(s, "Bandit", {0, 50, 100}, 60.0f);
            enemy.set_tag("Enemy");
            enemy.add_component<EnemyDead>();
            auto& guns = enemy.add_component<WeaponController>();
            guns.weapons.push_back(
                {"Guns", AircraftWeapon::Kind::Bullets, 20.0f, 1.0f, 300.0f, 0.0f, 0.0f, {}});
            gm_ = gm;
            jet_ = jet;
            bandit_ = enemy;
        });
        frames(2);
    }
    float bar() const { return gm_->healthBarFiller->fill_amount(); }
    DamageManager& jet_damage() { return *jet_->get_component<DamageManager>(); }

    engine::Ref<GamePlayManager> gm_;
    engine::Ref<engine::GameObject> jet_;
    engine::Ref<engine::GameObject> bandit_;
};

// A kill counts when the player's aircraft, or something under it, shot the enemy down.
TEST_F(AircraftCombatTest, AnAircraftKillCountsOnlyForThePlayersAircraft) {
    struct Case {
        const char* killer;
        int kills;
    };
    for (const Case c : {Case{"Jet", 1}, Case{"Jet/Pilot", 0}, Case{"Bandit2", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.killer);
        build();
        engine::GameObject& other = aircraft(scene(), "Bandit2", {50, 50, 0}, 60.0f);
        other.set_tag("Enemy");
        engine::GameObject* killer = *c.killer ? scene().find(c.killer) : nullptr;
        const engine::Ref<engine::GameObject> bandit = bandit_;
        DamageManager::of(*bandit.get())->ApplyDamage(30.0f, killer);
        EXPECT_EQ(gm_->enemiesKilledSoFar, 0);
        DamageManager::of(*bandit.get())->ApplyDamage(30.0f, killer);
        DamageManager::of(*bandit.get())->ApplyDamage(30.0f, killer);  // already down
        EXPECT_EQ(gm_->enemiesKilledSoFar, c.kills);
        frames(1);
        EXPECT_FALSE(bandit.alive());
    }
}

TEST_F(AircraftCombatTest, TheJetsHitsEmptyItsBarInFiveAndTheSixthFailsTheLevel) {
    build(110.0f);
    GameConstants::reasonOfFailure = 0;
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (float e : expected) {
        jet_damage().ApplyDamage(20.0f, bandit_.get());
        EXPECT_NEAR(bar(), e, 1e-5f);
        EXPECT_EQ(GameConstants::reasonOfFailure, 0);
        EXPECT_FALSE(GameConstants::levelFailed);
    }
    jet_damage().ApplyDamage(20.0f, bandit_.get());
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    EXPECT_TRUE(GameConstants::levelFailed);  // PlayerDead opened the failure dialog
    EXPECT_FALSE(jet_->active_self());
    EXPECT_EQ(gm_->enemiesKilledSoFar, 0);
}

// The killing hit leaves the bar where it was: only a jet still flying loses a fifth.
TEST_F(AircraftCombatTest, TheKillingHitDoesNotLowerTheBar) {
    build(30.0f);
    jet_damage().ApplyDamage(20.0f, nullptr);
    EXPECT_NEAR(bar(), 0.8f, 1e-5f);
    jet_damage().ApplyDamage(20.0f, nullptr);
    EXPECT_NEAR(bar(), 0.8f, 1e-5f);
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
}

// Any aircraft reaching zero marks the reason, the enemy's too; hits on enemies leave the
// jet's bar alone.
TEST_F(AircraftCombatTest, AnyAircraftDownMarksTheHealthReason) {
    build();
    GameConstants::reasonOfFailure = 0;
    bandit_->get_component<DamageManager>()->ApplyDamage(30.0f, jet_.get());
    EXPECT_FLOAT_EQ(bar(), 1.0f);
    EXPECT_EQ(GameConstants::reasonOfFailure, 0);
    bandit_->get_component<DamageManager>()->ApplyDamage(30.0f, jet_.get());
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    EXPECT_FALSE(GameConstants::levelFailed);
}

// Weapon 0 is the guns: the first thing on the line takes the round. Weapon 1 a rocket that
// homes on its lock.
TEST_F(AircraftCombatTest, GunsHitWhatIsOnTheLineAndRocketsHomeOnTheLock) {
    build(110.0f, false);
    WeaponController& w = *jet_->get_component<WeaponController>();
    DamageManager& bandit = *bandit_->get_component<DamageManager>();
    w.SwitchWeapon(WeaponController::kBullets);
    EXPECT_TRUE(w.LaunchWeapon(bandit_->transform().position()));
    EXPECT_FLOAT_EQ(bandit.HP, 50.0f);
    EXPECT_FALSE(w.LaunchWeapon(bandit_->transform().position()));  // its rate of fire
    wait(0.12f);
    EXPECT_TRUE(w.LaunchWeapon(bandit_->transform().position() + glm::vec3(0, 40, 0)));
    EXPECT_FLOAT_EQ(bandit.HP, 50.0f);  // off the line

    bandit_->transform().set_local_position({60.0f, 50.0f, 100.0f});
    w.SwitchWeapon(WeaponController::kRockets);
    ASSERT_TRUE(w.LaunchWeapon(jet_->transform().position() + glm::vec3(0, 0, 100), bandit_.get()));
    wait(2.0f);
    EXPECT_FALSE(bandit_.alive());
    EXPECT_EQ(gm_->enemiesKilledSoFar, 1);
}

// The jet has no trigger: its sights fire at an enemy in front of its nose and nothing else.
TEST_F(AircraftCombatTest, TheJetFiresByItselfAtAnEnemyInItsSights) {
    build();
    DamageManager& bandit = *bandit_->get_component<DamageManager>();
    bandit.HP = 1e6f;
    wait(1.0f);
    EXPECT_LT(bandit.HP, 1e6f);
    const float after_pass = bandit.HP;
    bandit_->transform().set_local_position({200.0f, 50.0f, 0.0f});  // off to the side
    wait(1.0f);
    EXPECT_FLOAT_EQ(bandit.HP, after_pass);
}

// ---- the enemy pilot ----------------------------------------------------------------------------

TEST(DogfightAiTest, APassFiresOnlyOnTheNoseAndBreaksOffBeforeRamming) {
    engine::Random::seed(3);
    platform::AircraftAiSettings settings;
    settings.rest_min = settings.rest_max = 0.0f;
    settings.arena_center = {0, 80, 0};
    platform::DogfightAi pilot(settings);
    platform::AircraftSenses s;
    s.position = {0, 80, 0};
    s.forward = {0, 0, 1};
    s.delta_time = 1.0f / 60.0f;
    s.has_target = true;
    s.target = {0, 80, 150};
    platform::AircraftOrders o = pilot.think(s);
    EXPECT_EQ(pilot.mood(), platform::AircraftMood::Attack);
    EXPECT_TRUE(o.fire);
    s.forward = glm::normalize(glm::vec3(1, 0, 1));
    o = pilot.think(s);
    EXPECT_FALSE(o.fire);
    EXPECT_GT(o.heading.z, 0.99f);
    s.target = {0, 80, 30};
    o = pilot.think(s);
    EXPECT_EQ(pilot.mood(), platform::AircraftMood::BreakOff);
    EXPECT_FALSE(o.fire);
    EXPECT_LT(o.heading.z, 0.0f);  // away from the player
}

TEST(DogfightAiTest, ItKeepsToItsAltitudesAndItsArena) {
    platform::AircraftAiSettings settings;
    platform::DogfightAi pilot(settings);
    platform::AircraftSenses s;
    s.delta_time = 1.0f / 60.0f;
    s.forward = {0, 0, 1};
    s.position = {0, settings.min_altitude - 5.0f, 0};
    EXPECT_GT(pilot.think(s).heading.y, 0.3f);
    s.position = {0, settings.max_altitude + 5.0f, 0};
    EXPECT_LT(pilot.think(s).heading.y, -0.2f);
    s.position = {settings.arena_radius + 50.0f, 80.0f, 0};
    EXPECT_LT(pilot.think(s).heading.x, -0.5f);
}

// In the air: an enemy aircraft flies its pilot's orders at a limited turn and hits the jet.
TEST_F(AircraftCombatTest, AnEnemyAircraftComesRoundAndShootsTheJet) {
    build(1e6f, false);
    auto& pilot = bandit_->add_component<EnemyAircraft>();
    pilot.settings.arena_center = {0, 50, 0};
    pilot.settings.min_altitude = 20.0f;
    pilot.settings.rest_min = pilot.settings.rest_max = 0.5f;
    pilot.weapons = bandit_->get_component<WeaponController>();
    const float before = jet_damage().HP;
    wait(20.0f);
    EXPECT_LT(jet_damage().HP, before);
    ASSERT_TRUE(bandit_.alive());
    EXPECT_GT(bandit_->transform().position().y, 10.0f);
}

// Diving away from the fight, low over the city: it comes round without going below its
// floor or above its ceiling, and finds the jet again.
TEST_F(AircraftCombatTest, AnEnemyAircraftComesRoundFromADiveWithinItsAltitudes) {
    build(1e6f, false);
    const glm::vec3 away = glm::normalize(glm::vec3(0.0f, -0.5f, 0.87f));
    bandit_->transform().set_local_position({0.0f, 45.0f, 150.0f});
    bandit_->transform().set_local_rotation(glm::quatLookAtLH(away, glm::vec3(0, 1, 0)));
    auto& pilot = bandit_->add_component<EnemyAircraft>();
    pilot.settings.arena_center = {0, 80, 0};
    pilot.settings.rest_min = pilot.settings.rest_max = 0.5f;
    float lowest = 1e9f, highest = -1e9f, closest = 1e9f;
    glm::vec3 last = bandit_->transform().position();
    for (int frame = 0; frame < frames_in(20.0f); ++frame) {
        frames(1);
        ASSERT_TRUE(bandit_.alive());
        const glm::vec3 p = bandit_->transform().position();
        // A half turn at its rate takes under four seconds: by five it is heading back.
        if (frame == frames_in(5.0f)) {
            EXPECT_LT(p.z, last.z) << "still flying away";
        }
        last = p;
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        closest = std::min(closest, glm::distance(p, jet_->transform().position()));
    }
    EXPECT_GE(lowest, pilot.settings.min_altitude);
    EXPECT_LE(highest, pilot.settings.max_altitude);
    EXPECT_LT(closest, 60.0f);
}

}  // namespace
}  // namespace velmaro
