// Engine core costs: raising a class-wide event, a frame of a scene full of waiting
// sequences, loading a scene of a few hundred objects, and saving the preferences a frame
// changed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/ScratchDirectory.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"

namespace {

constexpr int kSubscribers = 52;  // the coordinator's count
constexpr int kWaiting = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// Reports time per subscriber call next to the time per raise.
void per_subscriber(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kSubscribers);
    state.counters["per_subscriber"] = benchmark::Counter(
        kSubscribers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EventRaise52Lambdas(benchmark::State& state) {
    engine::Event<int> event;
    std::vector<engine::Subscription> tokens;
    std::int64_t sum = 0;
    for (int i = 0; i < kSubscribers; ++i) {
        tokens.push_back(event.subscribe([&sum](int v) { sum += v; }));
    }
    for (auto _ : state) {
        event.raise(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    per_subscriber(state);
}
BENCHMARK(BM_EventRaise52Lambdas);

// The way components subscribe: through a weak handle to themselves.
class Listener : public engine::Component {
public:
    static inline engine::Event<int> Ping;
    std::int64_t heard = 0;
    void on_enable() override {
        engine::Ref<Listener> self(*this);
        token_ = Ping.subscribe([self](int n) {
            if (auto* s = self.get()) s->heard += n;
        });
    }
    void on_disable() override { token_.reset(); }

private:
    engine::Subscription token_;
};

void BM_EventRaise52Components(benchmark::State& state) {
    engine::PreferenceStore prefs;
    engine::Prefs::attach(&prefs);
    engine::Time::reset();
    {
        engine::Engine eng;
        eng.register_scene("Listeners", [](engine::Scene& s) {
            for (int i = 0; i < kSubscribers; ++i) {
                s.create_object("listener " + std::to_string(i)).add_component<Listener>();
            }
        });
        eng.load_scene_now("Listeners");
        if (Listener::Ping.subscriber_count() != kSubscribers)
            state.SkipWithError("not all listen");
        for (auto _ : state) {
            Listener::Ping.raise(1);
            benchmark::ClobberMemory();
        }
        per_subscriber(state);
    }
    engine::Prefs::attach(nullptr);
}
BENCHMARK(BM_EventRaise52Components);

struct Waiter : engine::Component {
    static inline std::int64_t resumed = 0;
    void awake() override {
        for (int i = 0; i < kWaiting / 100; ++i) start_sequence(wait_long());
    }
    engine::Sequence wait_long() {
        for (;;) {
            co_await engine::wait(1000.0f);
            ++resumed;
        }
    }
};

// 100 objects holding 100 sequences each, all waiting wait(1000). The run is held to fewer
// frames than 1000 s so that none ever comes due.
void BM_FrameWith10000WaitingSequences(benchmark::State& state) {
    engine::PreferenceStore prefs;
    engine::Prefs::attach(&prefs);
    engine::Time::reset();
    {
        engine::Engine eng;
        eng.register_scene("Waiting", [](engine::Scene& s) {
            for (int i = 0; i < kWaiting / 100; ++i) {
                s.create_object("waiter " + std::to_string(i)).add_component<Waiter>();
            }
        });
        eng.load_scene_now("Waiting");
        if (eng.scene()->sequences().running_count() != kWaiting) {
            state.SkipWithError("sequences did not start");
        }
        Waiter::resumed = 0;
        for (auto _ : state) eng.frame(kFrame);
        if (Waiter::resumed != 0) state.SkipWithError("a wait came due");
        state.counters["sequences"] = static_cast<double>(eng.scene()->sequences().running_count());
    }
    engine::Prefs::attach(nullptr);
}
BENCHMARK(BM_FrameWith10000WaitingSequences)->Iterations(50000)->Unit(benchmark::kMicrosecond);

// Stand-in for a game scene of ~300 objects: groups of parts, a third of the groups authored
// inactive, components with and without per-frame hooks, a sequence per active group.
struct Part : engine::Component {
    float t = 0.0f;
    void update() override { t += engine::Time::delta_time(); }
};
struct Setup : engine::Component {
    engine::Ref<engine::GameObject> target;
    void start() override {}
};
struct Blinker : engine::Component {
    void awake() override { start_sequence(blink()); }
    engine::Sequence blink() {
        for (;;) co_await engine::wait(0.5f);
    }
};

void build_stand_in(engine::Scene& s) {
    for (int g = 0; g < 30; ++g) {
        auto& group = s.create_object("group " + std::to_string(g));
        group.set_tag(g % 2 == 0 ? "Even" : "Odd");
        auto& setup = group.add_component<Setup>();
        group.add_component<Blinker>();
        for (int p = 0; p < 9; ++p) {
            auto& part = s.create_object("part " + std::to_string(p), &group);
            part.transform().set_local_position({static_cast<float>(p), 0.0f, 0.0f});
            part.add_component<Part>();
            if (p % 3 == 0) part.add_component<Setup>().target = group;
        }
        setup.target = *group.child(0);
        if (g % 3 == 2) group.set_active(false);
    }
}

void BM_LoadAndUnload300Objects(benchmark::State& state) {
    engine::PreferenceStore prefs;
    engine::Prefs::attach(&prefs);
    engine::Time::reset();
    {
        engine::Engine eng;
        eng.register_scene("StandIn", build_stand_in);
        eng.load_scene_now("StandIn");
        state.counters["objects"] = static_cast<double>(eng.scene()->object_count());
        for (auto _ : state) eng.load_scene_now("StandIn");  // unloads the previous copy
    }
    engine::Prefs::attach(nullptr);
}
BENCHMARK(BM_LoadAndUnload300Objects)->Unit(benchmark::kMicrosecond);

// The same scene's steady frame, for scale.
void BM_Frame300Objects(benchmark::State& state) {
    engine::PreferenceStore prefs;
    engine::Prefs::attach(&prefs);
    engine::Time::reset();
    {
        engine::Engine eng;
        eng.register_scene("StandIn", build_stand_in);
        eng.load_scene_now("StandIn");
        for (auto _ : state) eng.frame(kFrame);
    }
    engine::Prefs::attach(nullptr);
}
BENCHMARK(BM_Frame300Objects)->Unit(benchmark::kMicrosecond);

// What a frame that changed preferences pays at its end: one transaction on the real file
// (rollback journal, full syncs), for one changed value and for a burst of eight. The file
// lives in $TMPDIR (or /tmp): run it on the disk the game saves to for that disk's figure.
void BM_SavePreferencesChangedInAFrame(benchmark::State& state) {
    const int changes = static_cast<int>(state.range(0));
    const velmaro::ScratchDirectory dir("velmaro-bench-prefs");
    {
        engine::PreferenceStore store(dir.path() / "preferences.db");
        for (int i = 0; i < 20; ++i) store.set_int("key" + std::to_string(i), i);  // a played store
        store.save();
        int coins = 0;
        for (auto _ : state) {
            for (int i = 0; i < changes; ++i) store.set_int("coins" + std::to_string(i), ++coins);
            if (!store.save()) state.SkipWithError("the save failed");
        }
        state.SetItemsProcessed(state.iterations() * changes);
    }
}
BENCHMARK(BM_SavePreferencesChangedInAFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
