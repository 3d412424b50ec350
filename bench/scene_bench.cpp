// Loading and unloading the main scene, as every screen change does: with the cached
// resources already built, the first load of a fresh process (everything built on the way,
// up to the end of the first frame of the bank job), and a level in a city eight times as wide.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/GamePlayScene.hpp"
#include "state/GameConstants.hpp"

namespace {

struct Fixture {
    velmaro::Content content = velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory());
    engine::PreferenceStore prefs;
    engine::Engine engine;
    explicit Fixture(float city_size = 0.0f) {
        engine::Log::set_stream(nullptr);
        engine::Prefs::attach(&prefs);
        if (city_size > 0.0f) content.city.size = city_size;
        engine.register_scene("GamePlay", [&content = content](engine::Scene& s) {
            velmaro::GamePlayScene::build(s, content);
        });
    }
    ~Fixture() { engine::Prefs::attach(nullptr); }
};

void load_and_unload(benchmark::State& state, bool play_level, float city_size = 0.0f) {
    Fixture f(city_size);
    f.engine.load_scene_now("GamePlay");  // first load builds the cached resources
    for (auto _ : state) {
        velmaro::GameConstants::PlayLevel = play_level;
        velmaro::GameConstants::currentLevel = 3;
        f.engine.load_scene_now("GamePlay");
        benchmark::DoNotOptimize(f.engine.scene());
    }
    state.counters["objects"] = static_cast<double>(f.engine.scene()->object_count());
}

void BM_GamePlayLoadMainMenu(benchmark::State& state) { load_and_unload(state, false); }
void BM_GamePlayLoadLevel(benchmark::State& state) { load_and_unload(state, true); }
void BM_GamePlayLoadLevelCity4800(benchmark::State& state) {
    load_and_unload(state, true, 4800.0f);
}

// Each round forks a process that has built nothing yet; the child times its first load of
// the main scene and its first frame, and hands the time back through a pipe.
void BM_GamePlayFirstLoadFreshProcess(benchmark::State& state) {
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            velmaro::GameConstants::PlayLevel = true;
            velmaro::GameConstants::currentLevel = 3;
            Fixture f;
            const auto begin = std::chrono::steady_clock::now();
            f.engine.load_scene_now("GamePlay");
            f.engine.frame(1.0f / 60.0f);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            const bool sent = write(channel[1], &seconds, sizeof seconds) == sizeof seconds;
            _exit(sent ? 0 : 1);
        }
        close(channel[1]);
        double seconds = 0.0;
        const bool got = read(channel[0], &seconds, sizeof seconds) == sizeof seconds;
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

}  // namespace

// First, before anything in this process has built a resource.
BENCHMARK(BM_GamePlayFirstLoadFreshProcess)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePlayLoadMainMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePlayLoadLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePlayLoadLevelCity4800)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
