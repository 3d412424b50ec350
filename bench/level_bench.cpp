// Simulating the first minute of a level headless, the way scripts and tests play it: the
// vehicle level, the bank job as authored, and the bank job with its street crowd grown to
// 16, 32, 64 and 128 criminals (the counter `per_enemy_ms` shows whether the cost grows with
// the crowd or faster).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/Scene.hpp"
#include "scenes/CombatAssembly.hpp"

#include "HeadlessLevel.hpp"

namespace {

constexpr int kMinute = 60 * 60;

// Tops the level's enemy group up to `count` criminals, spread over downtown's streets; they
// come out with the level's own when its group starts.
void grow_crowd(HeadlessLevel& played, int level, int count) {
    engine::Scene& scene = played.scene();
    engine::GameObject* group = scene.find("LevelHandler/Level" + std::to_string(level) + "/Enemies");
    if (group == nullptr) return;
    const velmaro::Content& content = played.game().content();
    const auto streets = velmaro::CombatAssembly::street_map(content.city);
    const auto kind = *content.combat.find_enemy("criminal");
    for (int i = static_cast<int>(group->child_count()); i < count; ++i) {
        const float along = -160.0f + 10.0f * static_cast<float>(i % 32);
        const float street = -150.0f + 36.0f * static_cast<float>(i / 32);
        const glm::vec3 at = i % 2 ? glm::vec3(along, 0.0f, street) : glm::vec3(street, 0.0f, along);
        scene.instantiate(velmaro::CombatAssembly::enemy(kind, streets), at, glm::quat(1, 0, 0, 0),
                          group);
    }
}

double minute_of(HeadlessLevel& played) {
    // Only the minute of play is timed, not the set-up around it.
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kMinute; ++frame) played.game().frame(1.0f / 60.0f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void first_minute_of_level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        HeadlessLevel played("level-" + std::to_string(level), level);
        state.SetIterationTime(minute_of(played));
    }
}

void first_minute_of_bank_job_with_crowd(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    double total = 0.0;
    for (auto _ : state) {
        HeadlessLevel played("crowd-" + std::to_string(enemies), 3);
        grow_crowd(played, 3, enemies);
        const double seconds = minute_of(played);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["per_enemy_ms"] =
        1e3 * total / static_cast<double>(state.iterations()) / static_cast<double>(enemies);
}

// The two crowds played side by side in each round, for their ratio: linear growth keeps it
// near 4, or below it where the level's fixed costs weigh.
void bank_job_crowd_64_over_16(benchmark::State& state) {
    double small = 0.0, large = 0.0;
    for (auto _ : state) {
        HeadlessLevel sixteen("crowd-16", 3);
        grow_crowd(sixteen, 3, 16);
        small += minute_of(sixteen);
        HeadlessLevel sixty_four("crowd-64", 3);
        grow_crowd(sixty_four, 3, 64);
        const double seconds = minute_of(sixty_four);
        large += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio_64_16"] = large / small;
}

}  // namespace

// A robot level (shooting) and a vehicle level.
BENCHMARK(first_minute_of_level)->Arg(3)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
// The ratio of 64 to 16 is read off these four.
BENCHMARK(first_minute_of_bank_job_with_crowd)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bank_job_crowd_64_over_16)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
