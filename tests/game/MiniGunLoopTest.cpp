// The minigun's firing loop with the trigger held to the end: it stops when the level ends
// and when the robot leaves the frame (turned into the car, or dying), and a held trigger
// behind the end dialog never starts it again.

#include <gtest/gtest.h>

#include "combat/CharacterDamage.hpp"
#include "engine/core/Time.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"

namespace velmaro {
namespace {

using played_level::kButtonsShown;

class MiniGunLoopTest : public played_level::PlayedLevel {
protected:
    bool loop_playing() const { return SoundManager::instance->miniGunFireSound->is_playing(); }
    // The objective confirmed and the conversion buttons out, then the trigger held until the
    // barrels have opened and fire.
    void fire_held() {
        wait(10.1f);
        click("ObjectiveDialogueHandler.OkButtonClicked");
        wait(kButtonsShown - 10.0f);
        GpUiManager::OnFirePressed.raise(true);
        wait(1.0f);
        ASSERT_TRUE(loop_playing());
    }
};

TEST_F(MiniGunLoopTest, TheLevelsEndStopsTheLoopForGood) {
    start_level(3, 3);
    fire_held();
    const int target = content().levels[3].criminalCount;
    for (int i = 0; i < target; ++i) CharacterDamage::EnemyKilled.raise();
    wait(1.6f);
    ASSERT_TRUE(dialog_open("level-complete"));
    EXPECT_FALSE(loop_playing());
    wait(2.0f);  // the trigger is still held and the gun still asks every frame
    EXPECT_FALSE(loop_playing());
}

TEST_F(MiniGunLoopTest, TheRobotLeavingTheFrameStopsTheLoop) {
    for (const bool to_car : {true, false}) {
        SCOPED_TRACE(to_car ? "turned into the car" : "destroyed");
        start_level(3, 3);
        fire_held();
        if (to_car) {
            click("GpUiManager.SwitchJetModePressed");
        } else {
            GpUiManager::instance->UpdateHealthBar(0.0f);
        }
        wait(1.0f);
        ASSERT_FALSE(shown(coordinator().myPlayer));
        EXPECT_FALSE(GameConstants::levelFailed) << "before any end dialog";
        EXPECT_FALSE(loop_playing());
    }
}

}  // namespace
}  // namespace velmaro
