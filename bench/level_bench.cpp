// Simulating the first minute of a level headless, the way scripts and tests play it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "HeadlessLevel.hpp"

namespace {

void first_minute_of_level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        HeadlessLevel played("level-" + std::to_string(level), level);
        // Only the minute of play is timed, not the set-up around it.
        auto begin = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 60 * 60; ++frame) played.game().frame(1.0f / 60.0f);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
}

}  // namespace

// A robot level (shooting) and a vehicle level.
BENCHMARK(first_minute_of_level)->Arg(3)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
