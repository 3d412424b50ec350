// The robots' shop ratings in play: a dearer robot runs faster, takes more, flies longer and
// hits harder, by the share its bars say against the free robot's.

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "combat/CharacterDamage.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Random.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "scenes/PlayerAssembly.hpp"
#include "scenes/RobotPlayValues.hpp"

namespace velmaro {
namespace {

using P = PlayerAssembly::Paths;

// What one robot showed in a robot level.
struct Played {
    float totalHealth = 0.0f;
    float metresIn3s = 0.0f;     // running straight on at full stick
    float flightSeconds = 0.0f;  // from take-off until the energy runs out
    float minigunHit = 0.0f;     // one minigun hit on an enemy, from the same draw
};

class RobotPlayValuesTest : public played_level::PlayedLevel {
protected:
    RobotPlayValuesTest() { frame_ = 1.0f / 30.0f; }

    Played play(int robot) {
        start_level(3, std::nullopt, robot);
        Played p;
        wait(10.2f);
        click("ObjectiveDialogueHandler.OkButtonClicked");
        wait(2.0f);
        engine::GameObject& body = object(P::robot);
        p.totalHealth = body.get_component<HeroControllerExtension>()->totalHealth;

        const glm::vec3 from = body.transform().position();
        engine::Input::set_axis("Vertical", 1.0f);
        wait(3.0f);
        engine::Input::set_axis("Vertical", 0.0f);
        const glm::vec3 to = body.transform().position();
        p.metresIn3s = glm::length(glm::vec2(to.x - from.x, to.z - from.z));

        auto* controller = body.get_component<HeroCtrl>();
        click("GpUiManager.flyButtonPressed");
        frames(1);
        EXPECT_TRUE(controller->PlayerState());
        while (controller->PlayerState() && p.flightSeconds < 120.0f) {
            frames(1);
            p.flightSeconds += frame_;
        }

        p.minigunHit =
            hit([](GamePlayManager& gm, engine::GameObject& e) { gm.GunBulletsFired(e); });
        return p;
    }

    // Hit points one hit takes from a fresh enemy of the level.
    float hit(void (*strike)(GamePlayManager&, engine::GameObject&)) {
        for (engine::GameObject* e : scene().find_with_tag("Enemy")) {
            auto* d = e->get_component<CharacterDamage>();
            if (d == nullptr) continue;
            const float before = d->hitPoints;
            engine::Random::seed(5);
            strike(coordinator(), *e);
            return before - d->hitPoints;
        }
        ADD_FAILURE() << "no enemy to hit";
        return 0.0f;
    }

    RobotRatings ratings(int robot) const {
        return content().robots[static_cast<std::size_t>(robot)].ratings;
    }
};

TEST_F(RobotPlayValuesTest, RobotThreeTakesMoreRunsFasterFliesLongerAndHitsHarderThanRobotZero) {
    const Played free = play(0);
    const RobotRatings base = ratings(0);
    game_.reset();
    const Played best = play(3);
    const RobotRatings top = ratings(3);

    // Robot 0 plays with the tuning's own values.
    EXPECT_EQ(free.totalHealth, content().tuning.robot.totalHealth);
    EXPECT_NEAR(free.flightSeconds, content().tuning.stamina.flight_seconds(), 0.2f);

    EXPECT_GT(best.totalHealth, free.totalHealth);
    EXPECT_GT(best.metresIn3s, free.metresIn3s);
    EXPECT_GT(best.flightSeconds, free.flightSeconds);
    EXPECT_GT(best.minigunHit, free.minigunHit);
    // Each by the share of its bar, as the shop shows it.
    EXPECT_NEAR(best.totalHealth / free.totalHealth, top.health / base.health, 0.01f);
    EXPECT_NEAR(best.metresIn3s / free.metresIn3s, top.stamina / base.stamina, 0.1f);
    EXPECT_NEAR(best.flightSeconds / free.flightSeconds, top.energy / base.energy, 0.02f);
    EXPECT_NEAR(best.minigunHit / free.minigunHit, top.power / base.power, 0.001f);
}

}  // namespace
}  // namespace velmaro
