// Simulating the first minute of a level headless, the way scripts and tests play it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/Game.hpp"
#include "state/GameConstants.hpp"

namespace {

void first_minute_of_level(benchmark::State& state) {
    engine::Log::set_stream(nullptr);
    const int level = static_cast<int>(state.range(0));
    auto dir = std::filesystem::temp_directory_path() / ("velmaro-bench-" + std::to_string(level));
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        engine::Time::reset();
        velmaro::GameConstants::reset();
        platform::Services::reset();
        platform::Services::set_data_directory(dir);
        platform::Services::use_headless_defaults();
        velmaro::GameOptions options;
        options.data_dir = dir;
        options.content_dir = velmaro::ContentLoader::default_directory();
        options.level = level;
        velmaro::Game game(options);
        game.start();
        // Only the minute of play is timed, not the set-up around it.
        auto begin = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 60 * 60; ++frame) game.frame(1.0f / 60.0f);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    platform::Services::reset();
    std::filesystem::remove_all(dir);
}

}  // namespace

// A robot level (shooting) and a vehicle level.
BENCHMARK(first_minute_of_level)->Arg(3)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
