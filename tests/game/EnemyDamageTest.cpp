// The enemy package's damage component (hit points, the plain and the ragdoll death) and the
// coordinator's weapon handlers that deal the robot's damage.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CombatTestKit.hpp"
#include "combat/HomingMissile_Launcher.hpp"
#include "combat/LauncherMechanics_Handler.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "level/GpUiManager.hpp"

namespace velmaro {
namespace {

using namespace combat_test;

// Fixes all arguments but the damage, so the tests vary only the amount.
void hit(CharacterDamage& d, float damage) {
    d.ApplyDamage(damage, {}, {}, nullptr, true, false, nullptr, 0.0f);
}

// Run and Attacking start as true so that a death has something to switch off. A test that finds
// them false then knows that the death changed them.
engine::AnimationController& flags(engine::GameObject& o) {
    auto& a = o.add_component<engine::AnimationController>();
    a.add_bool("Idle");
    a.add_bool("Run", true);
    a.add_bool("Attacking", true);
    return a;
}

// The name is what the tests look up in the scene to see that the replacement was made.
engine::Template corpse() {
    return {"Corpse",
            [](engine::Scene& s) -> engine::GameObject& { return s.create_object("Corpse"); }};
}

// The samples themselves do not matter, because the tests compare play counts and never listen to
// the content.
std::shared_ptr<const engine::AudioClip> a_clip() {
    return std::make_shared<engine::AudioClip>("death", std::vector<float>(100, 0.1f), 22050);
}

class CharacterDamageTest : public CombatTest {
protected:
    // Loads a new scene with one enemy and returns it after its first frame. The number of ragdoll
    // bodies picks the kind of death: the cases below expect a plain one for 0 or 1 and a ragdoll
    // for 2 or more. A later call loads another scene, so don't keep the reference across calls.
    CharacterDamage& enemy(float hp, int ragdoll_bodies = 0, bool death_sound = false) {
        load([=, this](engine::Scene& s) {
            CharacterDamage& d = stand_in_enemy(s, {3, 0, 4}, hp);
            d.animator = flags(d.game_object());
            d.deadReplacement = corpse();
            if (death_sound) d.dieSound = a_clip();
            for (int i = 0; i < ragdoll_bodies; ++i) {
                engine::GameObject& limb = s.create_object("Limb", &d.game_object());
                // Stacks the limbs 0.6 apart, at heights 0.5, 1.1, 1.7 and so on, so that they do
                // not start inside one another.
                limb.transform().set_local_position({0.0f, 0.5f + 0.6f * static_cast<float>(i), 0.0f});
                auto& body = limb.add_component<engine::RigidBody>();
                // Kinematic bodies ignore gravity, so the limbs hang in place until the death
                // releases them.
                body.set_kinematic(true);
                limb.add_component<engine::BoxCollider>(glm::vec3(0.3f));
                d.bodies.emplace_back(body);
            }
            damage_ = d;
        });
        frames(1);
        return *damage_.get();
    }
    engine::Ref<CharacterDamage> damage_;
};

// An enemy that is already at -5 must stay at -5: the hit neither lowers the points nor lifts them
// to zero, and nothing of the death sequence runs.
TEST_F(CharacterDamageTest, AnEnemyAtZeroOrBelowIgnoresDamage) {
    for (const float hp : {0.0f, -5.0f}) {
        SCOPED_TRACE(hp);
        Counter kills(CharacterDamage::EnemyKilled);
        CharacterDamage& d = enemy(hp);
        hit(d, 10.0f);
        EXPECT_FLOAT_EQ(d.hitPoints, hp);
        EXPECT_EQ(kills.count, 0);
        EXPECT_EQ(d.game_object().tag(), "Enemy");
        EXPECT_TRUE(d.game_object().active_self());
    }
}

// The kill is heard only once the enemy has lost its tag, and only once however it is hit.
TEST_F(CharacterDamageTest, APlainDeathDropsTheTagThenCountsOnceThenGoes) {
    CharacterDamage& d = enemy(12.0f);
    engine::GameObject& o = d.game_object();
    std::vector<std::string> tag_when_killed;
    // The handler runs inside hit(), before it returns, so it sees the enemy in the middle of its
    // death. It records the tag at each call, and the length of the list therefore also counts the
    // kills.
    auto token = CharacterDamage::EnemyKilled.subscribe([&] {
        tag_when_killed.push_back(o.tag());
        EXPECT_TRUE(o.active_self());  // deactivated only after the count
    });
    hit(d, 5.0f);
    EXPECT_TRUE(tag_when_killed.empty());
    // 12 - 5 = 7 points are left, so this hit of 7 lands exactly on zero and kills. The two after
    // it must change nothing: the points stay at 0 and the list keeps its one entry.
    hit(d, 7.0f);
    hit(d, 7.0f);
    hit(d, 2000.0f);
    EXPECT_EQ(tag_when_killed, std::vector<std::string>{"Untagged"});
    EXPECT_FLOAT_EQ(d.hitPoints, 0.0f);
    const engine::AnimationController& a = *d.animator.get();
    EXPECT_FALSE(a.get_bool("Attacking"));
    EXPECT_FALSE(a.get_bool("Run"));
    EXPECT_TRUE(a.get_bool("Idle"));
    EXPECT_FALSE(o.active_self());
    const engine::GameObject* body = scene().find("Corpse");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->transform().position(), glm::vec3(3, 0, 4));
    // Taken while the object still exists. After the wait the plain reference o dangles, and only
    // this handle may be asked.
    const engine::Ref<engine::GameObject> ref(o);
    wait(CharacterDamage::kRemoveDeadAfter + 0.1f);
    EXPECT_FALSE(ref.alive());
}

// A configured death sound is replaced by the game's: the blast for a plain death, the
// enemy-die sound for a ragdoll; no sound configured, nothing plays.
TEST_F(CharacterDamageTest, TheGamesDeathSoundReplacesAConfiguredOne) {
    // The expected plays of each sound and the expected kills for one hit that kills. The row with
    // a single body behaves like the one with none, which pins the border between the two deaths.
    struct Case {
        int bodies;
        bool sound;
        int blasts;
        int dies;
        int kills;
    };
    for (const Case c : {Case{0, true, 1, 0, 1}, Case{0, false, 0, 0, 1}, Case{1, true, 1, 0, 1},
                         Case{2, true, 0, 1, 0}, Case{3, false, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.bodies << " bodies, sound " << c.sound);
        Counter kills(CharacterDamage::EnemyKilled);
        CharacterDamage& d = enemy(10.0f, c.bodies, c.sound);
        // Sampled before the hit, so that only the plays it causes are counted and earlier ones
        // drop out of the difference.
        const auto blasts = sound().blastSound->play_count();
        const auto dies = sound().enemyDieSound->play_count();
        hit(d, 10.0f);
        EXPECT_EQ(sound().blastSound->play_count() - blasts, static_cast<std::uint64_t>(c.blasts));
        EXPECT_EQ(sound().enemyDieSound->play_count() - dies, static_cast<std::uint64_t>(c.dies));
        EXPECT_EQ(kills.count, c.kills);
    }
}

// Here the enemy is dead without the kill being announced, so code that counts EnemyKilled does
// not see ragdoll deaths. The second hit checks that this holds for a body already down.
TEST_F(CharacterDamageTest, ARagdollDeathCountsNoKillAndTheLimbsFall) {
    Counter kills(CharacterDamage::EnemyKilled);
    CharacterDamage& d = enemy(10.0f, 2, true);
    // Remembered while the limb is still kinematic. One second of simulation later it must be
    // lower, which shows that the physics really took over.
    const float before = d.bodies[0]->transform().position().y;
    hit(d, 50.0f);
    EXPECT_EQ(kills.count, 0);
    EXPECT_TRUE(d.dead());
    for (const auto& body : d.bodies) EXPECT_FALSE(body->is_kinematic());
    wait(1.0f);
    EXPECT_LT(d.bodies[0]->transform().position().y, before);
    hit(d, 50.0f);
    EXPECT_EQ(kills.count, 0);
}

// ---- the coordinator's weapon handlers
// -----------------------------------------------------------

class WeaponHandlersTest : public CombatTest {
protected:
    // Builds the least that the coordinator needs: a HUD with a rocket button, a robot with two
    // gun barrels and a launcher, and one enemy. All are wired by hand before the first frame, and
    // the tests then act through the static events or the coordinator's own methods.
    GamePlayManager& build() {
        load([this](engine::Scene& s) {
            engine::GameObject& hud_object = s.create_object("Hud");
            auto& hud = hud_object.add_component<GpUiManager>();
            engine::GameObject& rocket = s.create_object("RocketButton", &hud_object);
            auto& button = rocket.add_component<engine::Button>();
            s.create_object("Overlay", &rocket).add_component<engine::Image>().filled = true;
            hud.rocketLauncherButton = button;

            engine::GameObject& robot = s.create_object("Robot");
            engine::GameObject& left = s.create_object("GunLeft", &robot);
            engine::GameObject& right = s.create_object("GunRight", &robot);
            auto& gm = s.create_object("GamePlayManager").add_component<GamePlayManager>();
            gm.gpUiManager = hud;
            gm.myPlayer = robot;
            for (engine::GameObject* barrel : {&left, &right}) {
                auto& clips = barrel->add_component<engine::AnimationPlayer>();
                clips.add_clip("gun_open", 0.6f);
                clips.add_clip("gun_close", 0.6f);
                (barrel == &left ? gm.Gun : gm.Gun1) = clips;
                (barrel == &left ? gm.miniGunFireHandler : gm.miniGunFireHandler2) =
                    barrel->add_component<MiniGun_FireScript_Handler>();
            }
            engine::GameObject& launcher = s.create_object("Launcher", &robot);
            auto& rockets = launcher.add_component<LauncherMechanics_Handler>();
            rockets.rocketSpawn_Point = launcher;
            rockets.rocket = {"Missile", [](engine::Scene& sc) -> engine::GameObject& {
                                  return sc.create_object("Missile");
                              }};
            gm.rocketLauncherHandler = rockets;
            // So many points that the 500 hits below, at most 7 * 500 = 3500, cannot kill it. A
            // million is also under 2^24, up to which a float holds every whole number exactly, so
            // the differences come out without rounding.
            enemy_ = stand_in_enemy(s, {0, 0, 10}, 1'000'000.0f);
            coordinator_ = gm;
        });
        // Lets one frame pass before a test raises an event or presses a control.
        frames(1);
        return *coordinator_.get();
    }
    CharacterDamage& target() { return *enemy_.get(); }
    bool firing(const engine::Ref<MiniGun_FireScript_Handler>& gun) { return gun->gunStartFiring; }

    engine::Ref<GamePlayManager> coordinator_;
    engine::Ref<CharacterDamage> enemy_;
};

// Each report takes a whole number from 3 to 7 off the enemy before the raise returns.
TEST_F(WeaponHandlersTest, AMinigunHitIsAWholeNumberFromThreeToSeven) {
    build();
    CharacterDamage& enemy = target();
    std::set<float> seen;
    // Enough draws that, with the five values about equally likely, missing one of them is
    // practically impossible.
    for (int i = 0; i < 500; ++i) {
        const float before = enemy.hitPoints;
        MiniGun_FireScript_Handler::GunBulletsFired.raise(enemy.game_object());
        const float taken = before - enemy.hitPoints;
        EXPECT_EQ(taken, std::floor(taken));
        seen.insert(taken);
    }
    // Equal sets prove both halves: no hit fell outside 3 to 7, and each value in between turned
    // up.
    EXPECT_EQ(seen, (std::set<float>{3, 4, 5, 6, 7}));
}

// The missile goes (at the end of the frame, as every destroy) and 2000 lands at once.
TEST_F(WeaponHandlersTest, ARocketHitDestroysTheMissileAndDealsTwoThousand) {
    build();
    // 2000 points is the border: that enemy ends at 0 and is dead, while the one with 2500 keeps
    // 500 and lives.
    for (const float hp : {2000.0f, 2500.0f}) {
        SCOPED_TRACE(hp);
        CharacterDamage& enemy = stand_in_enemy(scene(), {5, 0, 5}, hp);
        engine::GameObject& missile = scene().create_object("Missile");
        auto& homing = missile.add_component<HomingMissile_Launcher>();
        const engine::Ref<engine::GameObject> ref(missile);
        // Raised by hand with an enemy and a missile, so the handler is tested without any flight
        // or collision.
        HomingMissile_Launcher::RocketFired.raise(enemy.game_object(), homing);
        EXPECT_FLOAT_EQ(enemy.hitPoints, hp - 2000.0f);
        EXPECT_EQ(enemy.dead(), hp <= 2000.0f);
        frames(1);
        EXPECT_FALSE(ref.alive());
    }
}

TEST_F(WeaponHandlersTest, TheFireControlReachesBothBarrels) {
    GamePlayManager& gm = build();
    // Goes through the HUD's static event, so the coordinator's subscription is tested along with
    // its handler.
    GpUiManager::OnFirePressed.raise(true);
    EXPECT_TRUE(firing(gm.miniGunFireHandler));
    EXPECT_TRUE(firing(gm.miniGunFireHandler2));
    GpUiManager::OnFirePressed.raise(false);
    EXPECT_FALSE(firing(gm.miniGunFireHandler));
    EXPECT_FALSE(firing(gm.miniGunFireHandler2));
}

// Pressed: the barrels spin open at five times speed and fire 0.7 s later; let go before,
// and they never fire and close again.
TEST_F(WeaponHandlersTest, FireDownOpensTheBarrelsFirstAndFireUpCancels) {
    GamePlayManager& gm = build();
    gm.OnFireDown();
    // The loop holds pointers to the handles, hence the double step to reach each player.
    for (const auto* gun : {&gm.Gun, &gm.Gun1}) {
        EXPECT_EQ((*gun)->current_clip(), "gun_open");
        EXPECT_FLOAT_EQ((*gun)->clip("gun_open")->speed, 5.0f);
    }
    // Stops 0.05 s short of the delay, and the next wait ends 0.05 s past it, at 0.75 s. A changed
    // delay or a much longer frame would upset one of the two checks.
    wait(0.65f);
    EXPECT_FALSE(firing(gm.miniGunFireHandler));
    wait(0.1f);
    EXPECT_TRUE(firing(gm.miniGunFireHandler));
    EXPECT_TRUE(firing(gm.miniGunFireHandler2));

    gm.OnFireUp();
    EXPECT_FALSE(firing(gm.miniGunFireHandler));
    gm.OnFireDown();
    // Lets go at 0.3 s, while the shot is still pending.
    wait(0.3f);
    gm.OnFireUp();
    for (const auto* gun : {&gm.Gun, &gm.Gun1}) {
        EXPECT_EQ((*gun)->current_clip(), "gun_close");
        EXPECT_FLOAT_EQ((*gun)->clip("gun_close")->speed, 5.0f);
    }
    // Brings the time since the press to 1.3 s, well past the 0.7 s at which an uncancelled start
    // would have fired.
    wait(1.0f);
    EXPECT_FALSE(firing(gm.miniGunFireHandler));
    EXPECT_FALSE(firing(gm.miniGunFireHandler2));
}

// The rocket control fires the launcher; its report reaches the HUD's rocket button.
TEST_F(WeaponHandlersTest, TheRocketControlFiresAndTheButtonFollowsTheLauncher) {
    build();
    engine::Button* button = scene().find("Hud/RocketButton")->get_component<engine::Button>();
    GpUiManager::OnRocketFirePressed.raise();
    // Checked before any frame has run, so the button must be blocked within the raise itself.
    EXPECT_FALSE(button->interactable);
    frames(1);
    EXPECT_NE(scene().find("Missile"), nullptr);
    // Long enough for the launcher to be ready again, after which the button must accept presses
    // once more.
    wait(10.0f);
    EXPECT_TRUE(button->interactable);
}

}  // namespace
}  // namespace velmaro
