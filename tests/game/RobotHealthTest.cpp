// The robot's health and the coordinator's reactions to it: damage and healing with their
// clamps, the low-health warning and its beep, the equip pulse, the death sequence, the
// landing effect and the jet's health bar.

#include <memory>
#include <optional>
#include <ostream>

#include "combat/NPCAttack.hpp"
#include "engine/render/Material.hpp"
#include "game/PlayerTestKit.hpp"

namespace velmaro {
namespace {

using player_test::PlayerTest;

// Raises the game's class-wide events against a hand-built robot and checks what the coordinator,
// sounds, HUD and materials do about them over time. SetUp adds textures, materials and a hidden
// wreck to the common world, then listens for health reports. Timed effects are checked just
// before and just after the moment they should end, so the sums of the run() and step() calls
// matter: changing one duration shifts all later checks in that test.
class RobotHealthTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Has to follow the base SetUp, which resets the constants, and come before build(). Index
        // 2 picks "body2" and "hat2" from the lists below, names that differ from every other
        // entry, so a wrong index shows.
        GameConstants::currentRobot = 2;
        build([this](engine::Scene& s) {
            coordinator_->robotBodyTexture = {"body0", "body1", "body2", "body3"};
            coordinator_->robotHatTexture = {"hat0", "hat1", "hat2", "hat3"};
            coordinator_->robotBody = std::make_shared<engine::Material>("body");
            coordinator_->robotHat = std::make_shared<engine::Material>("hat");
            auto& wreck = s.create_object("RobotDeathScene");
            wreck.set_active(false);
            coordinator_->robotDeathScene = wreck;
            // The flare is a child of the hidden wreck and active itself, so switching the wreck
            // on is enough to show it.
            auto& flare = s.create_object("FlareParticles", &wreck);
            coordinator_->flareParticles = flare;
        });
        // Subscribed after build(), so reports made while the world settles are not recorded and
        // last_fraction_ starts empty.
        reports_ = HeroControllerExtension::NormalizedHealthLeft.subscribe(
            [this](float f) { last_fraction_ = f; });
    }
    HeroControllerExtension& robot() const { return *robot_.extension; }
    engine::SoundPlayer& beep() const { return *sounds().warningBeep.get(); }

    std::optional<float> last_fraction_;
    // Declared after last_fraction_, so the subscription ends before the value its callback writes
    // to.
    engine::Subscription reports_;
};

struct HealthCase {
    const char* name;
    float start;
    float change;  // negative: a hit of that much; positive: healing
    float left;
};

// Lets the test framework print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const HealthCase& c) { return out << c.name; }

class HealthChange : public RobotHealthTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthChange, StaysBetweenZeroAndTheTotalAndReportsTheFraction) {
    const HealthCase c = GetParam();
    robot().healthLeft = c.start;
    // The sign picks the path, and a hit is raised as a positive amount: a change of -30 raises
    // 30, taking 100 down to 70.
    if (c.change < 0.0f) {
        NPCAttack::ConsumePlayerHealth.raise(-c.change);
    } else {
        robot().AddHealth(c.change);
    }
    // Exact comparison works because the cases use whole numbers, which a float holds exactly.
    EXPECT_EQ(robot().healthLeft, c.left);
    // A report is due even when the health doesn't move, as in the hit at zero and the healing at
    // full health.
    ASSERT_TRUE(last_fraction_.has_value());
    // 100 is the total that make_robot gives the robot, so 70 left must be reported as 0.7.
    EXPECT_FLOAT_EQ(*last_fraction_, c.left / 100.0f);
}

INSTANTIATE_TEST_SUITE_P(RobotHealth, HealthChange,
                         ::testing::Values(HealthCase{"Hit", 100.0f, -30.0f, 70.0f},
                                           HealthCase{"HitBeyondWhatIsLeft", 40.0f, -150.0f, 0.0f},
                                           HealthCase{"HitAtZero", 0.0f, -5.0f, 0.0f},
                                           HealthCase{"Heal", 50.0f, 10.0f, 60.0f},
                                           HealthCase{"HealPastTheTotal", 90.0f, 25.0f, 100.0f},
                                           HealthCase{"HealAtFullHealth", 100.0f, 20.0f, 100.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RobotHealthTest, EveryHitClangsAtTheEffectsVolumeAndReachesTheHealthBar) {
    sounds().soundValue = 0.3f;
    const auto& clang = *robot().metalSound.get();
    for (int hit = 1; hit <= 3; ++hit) {
        NPCAttack::ConsumePlayerHealth.raise(10.0f);
        EXPECT_EQ(clang.play_count(), static_cast<std::uint64_t>(hit));
    }
    EXPECT_FLOAT_EQ(clang.volume(), 0.3f);
    // Three hits of 10 out of 100 leave 70, hence a fill of 0.7.
    EXPECT_FLOAT_EQ(hud_->healthBarFiller->fill_amount(), 0.7f);
}

TEST_F(RobotHealthTest, TwoWarningsGiveOneBeepAndOneTimerThatEndsItAfterTenSeconds) {
    GpUiManager::ShowWarning.raise();
    EXPECT_TRUE(GameConstants::isShowingWarning);
    EXPECT_TRUE(beep().is_playing());
    run(5.0f);
    GpUiManager::ShowWarning.raise();
    // The second warning, at 5 s, must not start the sound again, so the count stays at one.
    EXPECT_EQ(beep().play_count(), 1u);
    run(4.9f);
    EXPECT_TRUE(beep().is_playing());
    run(0.2f);  // ten seconds after the first, not the second
    EXPECT_FALSE(beep().is_playing());
    EXPECT_TRUE(GameConstants::isShowingWarning);  // the warning itself stays until cancelled
    // This reaches 16.1 s, past the 15 s at which a timer started by the second warning would have
    // run out.
    run(6.0f);
    EXPECT_FALSE(beep().is_playing());
}

TEST_F(RobotHealthTest, CancellingStopsTheBeepAndPutsTheRobotsTexturesBack) {
    GpUiManager::ShowWarning.raise();
    // Any name outside the lists will do; it stands for a texture the warning left on, which
    // cancelling must replace.
    coordinator_->robotBody->texture = "glow";
    coordinator_->robotHat->texture = "glow";
    GpUiManager::CancelWarning.raise();
    EXPECT_FALSE(GameConstants::isShowingWarning);
    EXPECT_FALSE(beep().is_playing());
    EXPECT_EQ(coordinator_->robotBody->texture, "body2");
    EXPECT_EQ(coordinator_->robotHat->texture, "hat2");
    // A later warning starts a beep of its own, and its own timer.
    run(3.0f);
    GpUiManager::ShowWarning.raise();
    // The second warning began at 3 s, so this is 12.9 s in all. A timer left over from the
    // cancelled warning would have fired at 10 s and silenced the beep by now.
    run(9.9f);
    EXPECT_TRUE(beep().is_playing());
    EXPECT_EQ(beep().play_count(), 2u);
}

TEST_F(RobotHealthTest, EquipTogglesTheCombatFlagForATenthOfASecond) {
    GpUiManager::OnEquipWeaponPressed.raise();
    EXPECT_TRUE(ctrl().doCombat);
    // The flag flips back on the fifth step: four steps still see it set, the next one clears it.
    step(4);
    EXPECT_TRUE(ctrl().doCombat);
    step();
    EXPECT_FALSE(ctrl().doCombat);
}

TEST_F(RobotHealthTest, EquippingTwiceWithinATenthLeavesTheFlagAsItWas) {
    GpUiManager::OnEquipWeaponPressed.raise();
    step(2);
    GpUiManager::OnEquipWeaponPressed.raise();
    EXPECT_FALSE(ctrl().doCombat);
    // Each press flips the flag at once and again five steps later. Presses at steps 0 and 2 give
    // on, off, then on at step 5 and off at step 7, so an even number of flips restores the start.
    step(3);
    EXPECT_TRUE(ctrl().doCombat);  // the first toggle back
    step(2);
    EXPECT_FALSE(ctrl().doCombat);  // and the second
    run(0.5f);
    EXPECT_FALSE(ctrl().doCombat);
    EXPECT_FALSE(ctrl().weapon_drawn());  // drawn and holstered again
}

TEST_F(RobotHealthTest, TheDeathLeavesAWreckThatSparksForThreeSecondsThenTheFailureDialog) {
    // A pose away from the origin, so the wreck only passes if it takes over the robot's place and
    // heading. The heading is compared with a tolerance because it is read back as Euler angles.
    robot_.object->transform().set_position({3.0f, 0.0f, -4.0f});
    robot_.object->transform().set_euler_angles({0.0f, 70.0f, 0.0f});
    GpUiManager::OnRobotDied.raise();
    engine::GameObject& wreck = *coordinator_->robotDeathScene.get();
    EXPECT_FALSE(robot_.object->active_self());
    EXPECT_TRUE(wreck.active_self());
    EXPECT_EQ(wreck.transform().position(), glm::vec3(3.0f, 0.0f, -4.0f));
    EXPECT_NEAR(wreck.transform().euler_angles().y, 70.0f, 0.01f);
    EXPECT_TRUE(sounds().spark->is_playing());

    run(2.96f);
    EXPECT_TRUE(sounds().spark->is_playing());
    EXPECT_TRUE(coordinator_->flareParticles->active_self());
    // Now 3.02 s after the death, against 2.96 s at the checks above, which brackets the three
    // seconds of sparks.
    run(0.06f);
    EXPECT_FALSE(sounds().spark->is_playing());
    EXPECT_FALSE(coordinator_->flareParticles->active_self());
    EXPECT_EQ(sounds().robotOff->play_count(), 1u);  // the wreck powers down, audibly
    EXPECT_FALSE(GameConstants::levelFailed);
    // At 3.96 s the level hasn't failed yet; the next run reaches 4.02 s, so the failure comes
    // about one second after the sparks end.
    run(0.94f);
    EXPECT_FALSE(GameConstants::levelFailed);
    run(0.06f);
    EXPECT_TRUE(GameConstants::levelFailed);
    // The dialog is given one more step, as it need not open in the same frame in which the flag
    // is set.
    step();
    EXPECT_TRUE(hud_->levelFailDialogue->active_self());
}

TEST_F(RobotHealthTest, ALandingRaisesDustAndAShortShakeOfTheRobotCamera) {
    HeroControllerExtension::OnLandingEffect.raise();
    EXPECT_TRUE(robot_.dust->active_self());
    EXPECT_FLOAT_EQ(robot_.shake->shakeIntensity, GamePlayManager::kLandingShakeIntensity);
    step();
    EXPECT_TRUE(robot_.shake->isShakeRunning);
    // Just under half a second after the landing the shake is over but the dust is still up; the
    // last run goes just past half a second, when the dust must be gone.
    run(0.46f);
    EXPECT_TRUE(robot_.dust->active_self());
    EXPECT_FALSE(robot_.shake->isShakeRunning);  // ten frames of it
    run(0.06f);
    EXPECT_FALSE(robot_.dust->active_self());
}

TEST_F(RobotHealthTest, TheJetsBarLosesAFifthPerHitWhileItHoldsOut) {
    engine::Image& bar = *coordinator_->healthBarFiller.get();
    const float hit_points[] = {80.0f, 60.0f, 40.0f, 20.0f};
    float expected = 1.0f;
    for (float left : hit_points) {
        coordinator_->JethealthBar(left);
        // Subtracts the share step by step, as the bar should: 0.8, 0.6, 0.4, 0.2. The small
        // tolerance absorbs the rounding that builds up.
        expected -= GamePlayManager::kJetHitShare;
        EXPECT_NEAR(bar.fill_amount(), expected, 1e-5f);
    }
    // With nothing left the bar stays at 0.2 instead of dropping to 0.
    coordinator_->JethealthBar(0.0f);  // the last hit destroys it: its bar is left alone
    EXPECT_NEAR(bar.fill_amount(), 0.2f, 1e-5f);
}

}  // namespace
}  // namespace velmaro
