// A frame of a busy street fight in the real main scene, headless: 30 ground enemies
// chasing and shooting the robot, both miniguns firing with their shells, a missile fired
// every second (about three in flight) and the traffic driving. Nobody dies, so the fight
// stays at its peak; the memory counters compare the scene after one and ten minutes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "combat/CharacterDamage.hpp"
#include "combat/EnemyController.hpp"
#include "combat/LauncherMechanics_Handler.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "engine/core/Time.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "scenes/CombatAssembly.hpp"

#include "HeadlessLevel.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemies = 30;

long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

struct Fight {
    HeadlessLevel level{"fight", 3};
    velmaro::GamePlayManager* coordinator = nullptr;
    int frame = 0;

    Fight() {
        for (int i = 0; i < 60 * 12; ++i) level.game().frame(kFrame);  // the level's group is up
        engine::Scene& scene = level.scene();
        coordinator = scene.find_component<velmaro::GamePlayManager>(true);
        // The robot in the middle of downtown's crossing, its gun out, tireless.
        engine::GameObject& robot = *coordinator->myPlayer.get();
        robot.transform().set_position({-60.0f, 0.0f, -60.0f});
        if (auto* hero = coordinator->playerControllerExtension.get()) {
            hero->totalHealth = hero->healthLeft = 1e9f;
            hero->ShowWeaponary();
        }
        // The level's own eight and more of their kind, round the robot, none of them mortal.
        const velmaro::Content& content = level.game().content();
        const auto streets = velmaro::CombatAssembly::street_map(content.city);
        const auto kind = *content.combat.find_enemy("criminal");
        engine::GameObject* group = scene.find("LevelHandler/Level3/Enemies");
        for (int i = static_cast<int>(group->child_count()); i < kEnemies; ++i) {
            const float along = -100.0f + 7.0f * static_cast<float>(i);
            const glm::vec3 at =
                i % 2 ? glm::vec3(along, 0.0f, -58.0f) : glm::vec3(-62.0f, 0.0f, along);
            scene.instantiate(velmaro::CombatAssembly::enemy(kind, streets), at,
                              glm::quat(1, 0, 0, 0), group);
        }
        for (auto* d : scene.find_components<velmaro::CharacterDamage>()) d->hitPoints = 1e9f;
        for (auto* e : scene.find_components<velmaro::EnemyController>()) e->Alert();
        coordinator->OnFirePressed(true);
    }
    void step() {
        if (frame++ % 60 == 0) {
            if (auto* launcher = coordinator->rocketLauncherHandler.get())
                launcher->rocketLauncher_Clicked();
        }
        level.game().frame(kFrame);
    }
};

void busy_fight_frame(benchmark::State& state) {
    Fight fight;
    for (int i = 0; i < 600; ++i) fight.step();  // everyone has found the robot
    std::vector<double> times;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        fight.step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    engine::Scene& scene = fight.level.scene();
    state.counters["objects"] = static_cast<double>(scene.object_count());
    state.counters["enemies"] = static_cast<double>(scene.count_with_tag("Enemy"));
}

// Ten minutes of the same fight: the scene and the process do not grow past the first minute.
void ten_minutes_of_fight(benchmark::State& state) {
    for (auto _ : state) {
        Fight fight;
        for (int i = 0; i < 60 * 60; ++i) fight.step();
        const auto objects_1 = fight.level.scene().object_count();
        const long rss_1 = resident_kib();
        for (int i = 0; i < 60 * 60 * 9; ++i) fight.step();
        state.counters["objects_1min"] = static_cast<double>(objects_1);
        state.counters["objects_10min"] =
            static_cast<double>(fight.level.scene().object_count());
        state.counters["rss_kib_1min"] = static_cast<double>(rss_1);
        state.counters["rss_kib_10min"] = static_cast<double>(resident_kib());
    }
}

}  // namespace

BENCHMARK(busy_fight_frame)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(ten_minutes_of_fight)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
