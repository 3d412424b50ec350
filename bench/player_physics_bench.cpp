// One physics step of a robot level's city with the player's forms in it: the robot walking,
// its car driving, and 200 dynamic props on the streets, resting or all awake.

#include <benchmark/benchmark.h>

#include "PhysicsLevel.hpp"

namespace {

using physics_level::Level;

void BM_CityStepPropsResting(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.step();
}
BENCHMARK(BM_CityStepPropsResting)->Unit(benchmark::kMicrosecond);

void BM_CityStepPropsAwake(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        for (engine::RigidBody* p : level.props) p->wake_up();
        level.step();
    }
}
BENCHMARK(BM_CityStepPropsAwake)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
