// Loading and unloading the main scene, as every screen change does.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/GamePlayScene.hpp"
#include "state/GameConstants.hpp"

namespace {

struct Fixture {
    velmaro::Content content = velmaro::ContentLoader::load(velmaro::ContentLoader::default_directory());
    engine::PreferenceStore prefs;
    engine::Engine engine;
    Fixture() {
        engine::Log::set_stream(nullptr);
        engine::Prefs::attach(&prefs);
        engine.register_scene("GamePlay", [&content = content](engine::Scene& s) {
            velmaro::GamePlayScene::build(s, content);
        });
    }
    ~Fixture() { engine::Prefs::attach(nullptr); }
};

void load_and_unload(benchmark::State& state, bool play_level) {
    Fixture f;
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

}  // namespace

BENCHMARK(BM_GamePlayLoadMainMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePlayLoadLevel)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
