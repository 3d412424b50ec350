// A shooting level played through the real main scene: the robot armed, the level's enemies
// out on the streets once its group starts, a rocket from the HUD's control, and the kills
// raised by the enemies themselves counting up to the completion dialog, its coins and the
// next level's unlock.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/CharacterDamage.hpp"
#include "combat/DamageManager.hpp"
#include "combat/EnemyAircraft.hpp"
#include "combat/LauncherMechanics_Handler.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "combat/PlayerAircraftController.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/PlayerDead.hpp"
#include "platform/Services.hpp"
#include "scenes/CombatAssembly.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/Game.hpp"
#include "scenes/ScreenMarker.hpp"
#include "services/AdsUtility.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {
namespace {

class CombatLevelTest : public played_level::PlayedLevel {
protected:
    CombatLevelTest() { frame_ = 1.0f / 60.0f; }

    std::vector<CharacterDamage*> enemies_of(int level) {
        std::vector<CharacterDamage*> out;
        engine::GameObject* group =
            scene().find("LevelHandler/Level" + std::to_string(level) + "/Enemies");
        if (group == nullptr) return out;
        for (engine::GameObject* e : group->children()) {
            auto* d = e->get_component<CharacterDamage>();
            if (d != nullptr && e->compare_tag("Enemy") && e->active_in_hierarchy())
                out.push_back(d);
        }
        return out;
    }
    std::string counter() { return GpUiManager::instance->criminalCount->text; }
};

TEST_F(CombatLevelTest, TheBankJobIsWonByItsKills) {
    start_level(3, 3);
    GamePlayManager* coordinator = scene().find_component<GamePlayManager>(true);
    ASSERT_NE(coordinator, nullptr);
    ASSERT_TRUE(coordinator->miniGunFireHandler.alive());
    ASSERT_TRUE(coordinator->miniGunFireHandler2.alive());
    ASSERT_TRUE(coordinator->rocketLauncherHandler.alive());
    ASSERT_NE(scene().find_first_with_tag("Target"), nullptr);

    wait(4.9f);
    EXPECT_TRUE(enemies_of(3).empty());  // the level's group is not yet started
    wait(5.2f);
    std::vector<CharacterDamage*> enemies = enemies_of(3);
    ASSERT_EQ(static_cast<int>(enemies.size()), game_->content().levels[3].criminalCount);
    ASSERT_TRUE(dialog_open("objective"));
    click("ObjectiveDialogueHandler.OkButtonClicked");
    wait(2.0f);  // the robot's controls come up 12 s into the level

    // The rocket control: spent at once, a missile out on the next frame.
    engine::Button* rocket = pressable_button("GpUiManager.rocketFireButtonPressed");
    ASSERT_NE(rocket, nullptr);
    rocket->click();
    EXPECT_FALSE(rocket->interactable);
    wait(0.05f);
    EXPECT_NE(coordinator->rocketLauncherHandler->last_rocket(), nullptr);

    // The barrels' reports, as a firing minigun raises them, until each enemy drops.
    int kills = 0;
    auto token = CharacterDamage::EnemyKilled.subscribe([&] { ++kills; });
    for (CharacterDamage* enemy : enemies) {
        const engine::Ref<engine::GameObject> target(enemy->game_object());
        for (int shot = 0; shot < 1000 && target->compare_tag("Enemy"); ++shot) {
            MiniGun_FireScript_Handler::GunBulletsFired.raise(*target.get());
        }
        EXPECT_FALSE(target->active_self());
        wait(0.1f);
    }
    EXPECT_EQ(kills, 8);
    EXPECT_EQ(coordinator->enemiesKilledSoFar, 8);
    EXPECT_EQ(counter(), "8/8");
    EXPECT_FALSE(dialog_open("level-complete"));
    wait(1.5f);
    ASSERT_TRUE(dialog_open("level-complete"));
    EXPECT_EQ(engine::Prefs::get_int("LevelsUnlocked", 0), 4);
    wait(3.0f);
    EXPECT_EQ(engine::Prefs::get_int("coins", 0), 50);
}

// The vehicle level: the car takes off, and every raider that crosses the jet's nose is shot
// down by the jet's own sights, each kill counting through the aircraft's death hook.
TEST_F(CombatLevelTest, TheSkyPatrolIsWonByTheJetShootingDownItsRaiders) {
    start_level(0, 0);
    GamePlayManager* coordinator = scene().find_component<GamePlayManager>(true);
    ASSERT_NE(coordinator, nullptr);
    const engine::Ref<engine::GameObject> jet = coordinator->jet;
    ASSERT_TRUE(jet.alive());
    EXPECT_NE(jet->get_component<PlayerAircraftController>(), nullptr);
    EXPECT_NE(jet->get_component<PlayerDead>(), nullptr);
    jet->get_component<DamageManager>()->HP = 1e6f;  // the raiders' return fire is not on trial

    wait(10.1f);
    ASSERT_TRUE(dialog_open("objective"));
    click("ObjectiveDialogueHandler.OkButtonClicked");
    wait(2.0f);
    engine::Button* take_off = pressable_button("GpUiManager.FlyingCarPressed");
    ASSERT_NE(take_off, nullptr);
    take_off->click();
    wait(game_->content().tuning.timeToTransform + 0.5f);
    ASSERT_TRUE(jet->active_in_hierarchy());

    std::vector<engine::Ref<engine::GameObject>> raiders;
    for (engine::GameObject* e : scene().find("LevelHandler/Level0/Enemies")->children()) {
        if (e->get_component<EnemyAircraft>() != nullptr) raiders.emplace_back(*e);
    }
    ASSERT_EQ(static_cast<int>(raiders.size()), game_->content().levels[0].criminalCount);
    for (const auto& raider : raiders) {
        // Held 120 m off the nose until it falls.
        for (int frame = 0; frame < 60 * 20 && raider.alive(); ++frame) {
            const engine::Transform& t = jet->transform();
            raider->transform().set_position(t.position() + t.forward() * 120.0f);
            game_->frame(1 / 60.0f);
        }
        EXPECT_FALSE(raider.alive());
    }
    EXPECT_EQ(coordinator->enemiesKilledSoFar, 5);
    wait(1.6f);
    EXPECT_TRUE(dialog_open("level-complete"));
    EXPECT_EQ(engine::Prefs::get_int("LevelsUnlocked", 0), 1);
}

}  // namespace
}  // namespace velmaro
