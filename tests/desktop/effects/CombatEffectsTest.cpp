// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "combat/CharacterDamage.hpp"
#include "combat/DamageManager.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "combat/NPCAttack.hpp"
#include "combat/PlayerAircraftController.hpp"
#include "combat/WeaponController.hpp"
#include "desktop/effects/CombatEffects.hpp"
#include "desktop/hud/CombatHud.hpp"
#include "desktop/hud/LowHealthWarning.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/PlayedLevelKit.hpp"
#include "level/GpUiManager.hpp"
#include "state/GameConstants.hpp"

namespace {

using velmaro::MiniGun_FireScript_Handler;
using velmaro::desktop::CombatEffects;
using velmaro::desktop::CombatHud;
using velmaro::desktop::LowHealthWarning;

// One barrel at the origin firing along +z, its line test reaching 40 m; an enemy with a
// body part to flash.
class CombatEffectsTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([this](engine::Scene& s) {
            auto& barrel = s.create_object("Barrel");
            s.create_object("RangeEnd", &barrel).transform().set_local_position(glm::vec3{0, 0, 40});
            auto& start = s.create_object("StartPosition", &barrel);
            gun_ = &barrel.add_component<MiniGun_FireScript_Handler>();
            gun_->startPosition = start;
            auto& enemy = s.create_object("Enemy");
            enemy.set_tag("Enemy");
            enemy.transform().set_local_position(glm::vec3{0, 0, 20});
            enemy_ = &enemy;
            part_ = &s.create_object("Torso", &enemy).add_component<engine::MeshRenderer>(
                engine::MeshKind::box, nullptr);
        });
    }
    MiniGun_FireScript_Handler* gun_ = nullptr;
    engine::GameObject* enemy_ = nullptr;
    engine::MeshRenderer* part_ = nullptr;
};

TEST_F(CombatEffectsTest, RoundsFlyTheGunLineToWhereItStrikes) {
    CombatEffects effects;
    gun_->firing = true;
    gun_->hit = engine::RaycastHit{{0, 0, 20}, {0, 0, -1}, 20.0f, *enemy_, {}, {}};
    for (int frame = 0; frame < 20; ++frame) {
        effects.update(scene(), kFrame, true);
        ASSERT_FALSE(effects.pieces().empty());
        for (const auto& p : effects.pieces()) {
            const glm::vec3 at(p.matrix[3]);
            // Flashes at the muzzle and the impact, rounds between: nothing beyond the enemy
            // or off the line.
            EXPECT_LE(at.z, 20.0f + 1.0f);
            EXPECT_GE(at.z, -0.5f);
            EXPECT_LT(glm::length(glm::vec2(at.x, at.y)), 0.8f);
            EXPECT_LT(p.color.w, 1.0f);  // drawn in the see-through pass
        }
    }
    ASSERT_TRUE(effects.aim().point.has_value());
    EXPECT_NEAR(effects.aim().point->z, 20.0f, 1e-4f);
    EXPECT_TRUE(effects.aim().on_enemy);
    // Effects off: no pieces, but the HUD still knows where the gun points.
    effects.update(scene(), kFrame, false);
    EXPECT_TRUE(effects.pieces().empty());
    EXPECT_TRUE(effects.aim().point.has_value());
    // A gun that does not fire shows no rounds; its line ends at its range.
    gun_->firing = false;
    gun_->hit.reset();
    effects.update(scene(), kFrame, true);
    EXPECT_TRUE(effects.pieces().empty());
    EXPECT_NEAR(effects.aim().point->z, 40.0f, 1e-4f);
    EXPECT_FALSE(effects.aim().on_enemy);
}

TEST_F(CombatEffectsTest, AnEnemyHitGlowsForAMomentAndTheHudMarksTheHitAndTheHurt) {
    CombatEffects effects;
    effects.update(scene(), kFrame, true);
    EXPECT_EQ(effects.flash(*part_), 0.0f);
    MiniGun_FireScript_Handler::GunBulletsFired.raise(*enemy_);
    effects.update(scene(), kFrame, true);
    EXPECT_EQ(effects.flash(*part_), 1.0f);
    EXPECT_EQ(effects.aim().since_hit, 0.0f);
    effects.update(scene(), CombatEffects::kHitFlash * 0.5f, true);
    EXPECT_GT(effects.flash(*part_), 0.0f);
    effects.update(scene(), CombatEffects::kHitFlash, true);
    EXPECT_EQ(effects.flash(*part_), 0.0f);
    EXPECT_LT(effects.aim().since_hit, CombatEffects::kHitMarker);  // the marker outlasts it
    effects.update(scene(), CombatEffects::kHitMarker, true);
    EXPECT_GT(effects.aim().since_hit, CombatEffects::kHitMarker);

    velmaro::NPCAttack::ConsumePlayerHealth.raise(3.0f);
    effects.update(scene(), kFrame, true);
    EXPECT_EQ(effects.aim().since_hurt, 0.0f);
}

// The health bar's warning belongs to the running level: once it is won or lost the heartbeat
// and the red edges stop, over the dialog that ends it.
TEST_F(CombatEffectsTest, TheHealthWarnsOnlyWhileTheLevelRuns) {
    auto& hud_object = scene().create_object("Hud");
    auto& hud = hud_object.add_component<velmaro::GpUiManager>();
    auto& bar = scene().create_object("HealthFiller", &hud_object).add_component<engine::Image>();
    bar.set_fill_amount(0.1f);
    hud.healthBarFiller = bar;
    velmaro::GpUiManager::instance = hud;
    CombatEffects effects;
    effects.update(scene(), kFrame, true);
    EXPECT_TRUE(LowHealthWarning::warns(effects.aim().health));
    for (bool* ended :
         {&velmaro::GameConstants::levelComplete, &velmaro::GameConstants::levelFailed}) {
        *ended = true;
        effects.update(scene(), CombatEffects::kHurt, true);
        velmaro::NPCAttack::ConsumePlayerHealth.raise(3.0f);
        effects.update(scene(), kFrame, true);
        EXPECT_FALSE(LowHealthWarning::warns(effects.aim().health));
        EXPECT_GT(effects.aim().since_hurt, 0.0f);  // no hurt wedge over the dialog either
        *ended = false;
    }
    effects.update(scene(), kFrame, true);
    EXPECT_TRUE(LowHealthWarning::warns(effects.aim().health));
}

// The enemies as the HUD marks them: their health against the most they had, struck once it
// falls (whatever weapon took it, so the hit marker shows for rockets and the jet's guns
// too), and shooting while a gun with the player in reach has just fired.
TEST_F(CombatEffectsTest, EnemiesCarryTheirHealthTheirHitsAndWhetherTheyShoot) {
    auto& damage = enemy_->add_component<velmaro::CharacterDamage>();
    damage.hitPoints = 80.0f;
    auto& gun = scene().create_object("Gun", enemy_).add_component<velmaro::NPCAttack>();
    gun.range = 45.0f;
    gun.fireRate = 0.8f;
    // A child tagged as the enemy too is a part of it, not a second enemy.
    scene().create_object("Head", enemy_).set_tag("Enemy");
    CombatEffects effects;
    effects.update(scene(), kFrame, true);
    ASSERT_EQ(effects.aim().foes.size(), 1u);
    CombatEffects::Foe foe = effects.aim().foes[0];
    EXPECT_FLOAT_EQ(foe.health, 1.0f);
    EXPECT_FALSE(foe.hit);
    EXPECT_FALSE(foe.shooting);
    EXPECT_GT(foe.position.y, enemy_->transform().position().y);  // over its head

    damage.hitPoints = 20.0f;  // a rocket's blast: no bullet event
    effects.update(scene(), kFrame, true);
    foe = effects.aim().foes[0];
    EXPECT_FLOAT_EQ(foe.health, 0.25f);
    EXPECT_TRUE(foe.hit);
    EXPECT_EQ(effects.aim().since_hit, 0.0f);
    effects.update(scene(), kFrame, true);
    EXPECT_TRUE(effects.aim().foes[0].hit);  // struck stays struck
    EXPECT_GT(effects.aim().since_hit, 0.0f);

    // The gun fires: the player at the origin is 20 m away, in its reach.
    gun.Fire(glm::vec3(0.0f));
    effects.update(scene(), kFrame, true);
    EXPECT_TRUE(effects.aim().foes[0].shooting);
    // Quiet again once its rate and the hold have run out.
    frames(static_cast<int>((gun.fireRate + 0.1f) / kFrame));
    effects.update(scene(), CombatEffects::kShootingHold, true);
    EXPECT_FALSE(effects.aim().foes[0].shooting);
    // Out of reach, a shot is not at the player.
    enemy_->transform().set_local_position(glm::vec3{0, 0, 60});
    gun.Fire(glm::vec3(0.0f, 0.0f, 100.0f));
    effects.update(scene(), kFrame, true);
    EXPECT_FALSE(effects.aim().foes[0].shooting);

    // A dead enemy drops its tag (its parts may keep theirs) and leaves the list.
    damage.hitPoints = 0.0f;
    enemy_->set_tag("Untagged");
    effects.update(scene(), kFrame, true);
    EXPECT_TRUE(effects.aim().foes.empty());
}

// The jet's sights: where its guns point while it flies, and the aircraft in their cone.
TEST_F(CombatEffectsTest, TheJetsSightsFollowItsNoseAndMarkTheAircraftInItsGunCone) {
    engine::GameObject* jet = nullptr;
    engine::GameObject* bandit = nullptr;
    load([&](engine::Scene& s) {
        jet = &s.create_object("Jet");
        auto& weapons = jet->add_component<velmaro::WeaponController>();
        weapons.weapons.push_back({"Guns", velmaro::AircraftWeapon::Kind::Bullets, 0.0f, 0.1f,
                                   300.0f, 0.0f, 0.0f, {}});
        auto& sights = jet->add_component<velmaro::PlayerAircraftController>();
        sights.weapons = weapons;
        sights.gunRange = 320.0f;
        bandit = &s.create_object("Bandit");
        bandit->set_tag("Enemy");
        bandit->transform().set_local_position(glm::vec3{0, 0, 100});
        bandit->add_component<velmaro::DamageManager>().HP = 1e6f;
    });
    frames(2);
    CombatEffects effects;
    effects.update(scene(), kFrame, true);
    ASSERT_TRUE(effects.aim().jet_sight.has_value());
    EXPECT_NEAR(glm::distance(*effects.aim().jet_sight, glm::vec3(0, 0, 320)), 0.0f, 1e-3f);
    ASSERT_TRUE(effects.aim().jet_target.has_value());
    EXPECT_NEAR(effects.aim().jet_target->z, 100.0f, 1e-3f);

    // Out of the cone: the sight stays, the mark goes with the next look round.
    bandit->transform().set_local_position(glm::vec3{100, 0, 100});
    frames(10);
    effects.update(scene(), kFrame, true);
    EXPECT_TRUE(effects.aim().jet_sight.has_value());
    EXPECT_FALSE(effects.aim().jet_target.has_value());

    // A raider's hits on the jet: a hurt, from the raider shooting at it rather than from a
    // nearer one that is not.
    auto& armour = jet->add_component<velmaro::DamageManager>();
    armour.HP = 100.0f;
    auto& raider = scene().create_object("Raider");
    raider.set_tag("Enemy");
    raider.transform().set_local_position(glm::vec3{0, 30, -150});
    auto& guns = raider.add_component<velmaro::WeaponController>();
    guns.weapons.push_back(
        {"Guns", velmaro::AircraftWeapon::Kind::Bullets, 0.0f, 0.5f, 300.0f, 0.0f, 0.0f, {}});
    effects.update(scene(), kFrame, true);
    EXPECT_GT(effects.aim().since_hurt, 1.0f);
    ASSERT_TRUE(guns.LaunchWeapon(glm::vec3(0.0f)));
    armour.HP = 90.0f;
    effects.update(scene(), kFrame, true);
    EXPECT_EQ(effects.aim().since_hurt, 0.0f);
    ASSERT_TRUE(effects.aim().hurt_from.has_value());
    EXPECT_NEAR(effects.aim().hurt_from->z, -150.0f, 1e-3f);

    // On foot or in the car the jet is away: no sights.
    jet->set_active(false);
    effects.update(scene(), kFrame, true);
    EXPECT_FALSE(effects.aim().jet_sight.has_value());
}

// The crosshair shows while the robot's guns are offered: on foot in a level with weapons, not
// in one without them nor once the robot has become the car.
class CombatAimLevelTest : public velmaro::played_level::PlayedLevel {
protected:
    CombatAimLevelTest() { frame_ = 1.0f / 30.0f; }
    bool armed_after(float seconds) {
        wait(seconds);
        effects_.update(scene(), frame_, false);
        return effects_.aim().armed && effects_.aim().point.has_value();
    }
    CombatEffects effects_;
};

TEST_F(CombatAimLevelTest, TheCrosshairShowsWhereverTheRobotsGunsAreOffered) {
    start_level(5);  // the gang's street: minigun and rocket
    wait(10.2f);
    click("ObjectiveDialogueHandler.OkButtonClicked");
    EXPECT_TRUE(armed_after(velmaro::played_level::kButtonsShown));
    click("GpUiManager.SwitchJetModePressed");
    EXPECT_FALSE(armed_after(content().tuning.timeToTransform + 1.0f));

    start_level(1);  // a rescue: no weapons on the HUD
    wait(10.2f);
    click("ObjectiveDialogueHandler.OkButtonClicked");
    EXPECT_FALSE(armed_after(velmaro::played_level::kButtonsShown));
}

TEST(CombatHudTest, ProjectsPointsInFrontAndRefusesThoseBehind) {
    const glm::vec2 window{1280, 720};
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const glm::mat4 vp =
        glm::perspectiveLH_NO(glm::radians(60.0f), window.x / window.y, 0.3f, 500.0f) * view;
    glm::vec2 at;
    ASSERT_TRUE(CombatHud::project(vp, {0, 0, 10}, window, at));
    EXPECT_NEAR(at.x, 640.0f, 0.01f);
    EXPECT_NEAR(at.y, 360.0f, 0.01f);
    ASSERT_TRUE(CombatHud::project(vp, {1, 1, 10}, window, at));
    EXPECT_GT(at.x, 640.0f);  // right is right
    EXPECT_LT(at.y, 360.0f);  // up is up the window
    EXPECT_FALSE(CombatHud::project(vp, {0, 0, -10}, window, at));
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
