// The engine's frame and scene loading: the order of one frame, the physics slot, and loads
// now, at the frame's end and in the background.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestKit.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/ScenePhysics.hpp"
#include "engine/core/ScopeGuard.hpp"

namespace engine_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Log = std::vector<std::string>;

// A stand-in physics world: counts its steps and checks the clock it is stepped on.
class CountingPhysics : public engine::ScenePhysics {
public:
    // Kept outside the physics object because the scene owns that through a unique_ptr. The test
    // can read the counts after a load has replaced the world, or share one tally between two
    // worlds.
    struct Tally {
        int steps = 0;
        float last_seconds = 0.0f;
        bool logged = false;
    };
    // The tally is borrowed, so it has to live at least until the last frame that steps this
    // world.
    explicit CountingPhysics(Tally* tally) : tally_(tally) {}
    void step(float seconds) override {
        ++tally_->steps;
        tally_->last_seconds = seconds;
        // Off by default, so the step-counting tests don't fill hook_log; the frame-order test
        // turns it on just before the frame it records.
        if (tally_->logged) note("physics.step");
    }

private:
    Tally* tally_;
};

// Counts fixed steps and records the clock as fixed_update sees it.
struct FixedCounter : engine::Component {
    int calls = 0;
    // Starts true and turns false for good on the first bad reading, so one check after the run
    // covers all the steps, and a run without steps passes.
    bool fixed_clock = true;
    void fixed_update() override {
        ++calls;
        fixed_clock = fixed_clock && engine::Time::in_fixed_step() &&
                      engine::Time::delta_time() == engine::Time::kFixedDeltaTime;
    }
};

// Notes the call under the object's name, so the log shows both who was told and in what order.
struct QuitRecorder : engine::Component {
    void on_application_quit() override { note(game_object().name() + ".quit"); }
};

class SceneLoadTest : public EngineTest {
protected:
    // Registering builds nothing, so a test begins with no scene and picks its own moment to load.
    // The subscription is kept in a member so that it lasts as long as the fixture.
    void SetUp() override {
        EngineTest::SetUp();
        loaded_ = engine::Engine::SceneLoaded.subscribe(
            [](const std::string& name) { note("loaded " + name); });
        engine_->register_scene(
            "A", [](engine::Scene& s) { s.create_object("a").add_component<Recorder>(); });
        engine_->register_scene("B", [](engine::Scene& s) {
            // Marks when the builder itself runs, which lets the tests tell building B apart from
            // switching to it.
            note("building B");
            s.create_object("b").add_component<Recorder>();
        });
    }
    // Empties hook_log and returns what it held, so a call sees just the lines since the previous
    // one. Fixed-step lines are dropped because their number varies: with 1/60 s frames against a
    // 0.02 s step, some frames have a step and some have none.
    Log take(const char* skip = "fixed_update") {
        Log out;
        for (auto& line : std::exchange(hook_log, {})) {
            if (line.find(skip) == std::string::npos) out.push_back(line);
        }
        return out;
    }
    // Scene A plus an object whose update runs `act` in frame `at`.
    void load_a_acting_at(std::int64_t at, std::function<void(engine::Engine&)> act) {
        // Registering A again replaces the builder from SetUp. `act` is captured by value in both
        // lambdas, since the hook calls it frames after this helper has returned.
        engine_->register_scene("A", [at, act](engine::Scene& s) {
            s.create_object("a").add_component<Recorder>();
            s.create_object("act").add_component<Hook>().on_update = [at, act](Hook& h) {
                if (engine::Time::frame_count() == at) act(h.engine());
            };
        });
        engine_->load_scene_now("A");
    }
    engine::Subscription loaded_;
};

TEST_F(SceneLoadTest, LoadNowWakesTheSceneAndRaisesSceneLoaded) {
    EXPECT_EQ(eng().scene(), nullptr);
    eng().load_scene_now("A");
    // No a.start here: waking stops at on_enable, and start waits for the object's first frame.
    EXPECT_THAT(take(), ElementsAre("a.awake", "a.on_enable", "loaded A"));
    EXPECT_EQ(scene().name(), "A");
    EXPECT_EQ(eng().scene_loads(), 1u);
    EXPECT_FALSE(eng().loading());
}

TEST_F(SceneLoadTest, LoadSceneSwitchesAtTheEndOfTheFrame) {
    // The request comes from inside frame 2's update, yet a.late_update still runs: the old scene
    // finishes its frame before the switch.
    load_a_acting_at(2, [](engine::Engine& e) { e.load_scene("B"); });
    frames(1);
    take();
    frames(1);
    // The next scene is built first (no hooks run in a build), then the old one goes and the
    // new one wakes.
    EXPECT_THAT(take(), ElementsAre("a.update", "a.late_update", "building B", "a.on_disable",
                                    "a.on_destroy", "b.awake", "b.on_enable", "loaded B"));
    EXPECT_EQ(scene().name(), "B");
    EXPECT_FALSE(eng().loading());
    frames(1);
    EXPECT_THAT(take(), ElementsAre("b.start", "b.update", "b.late_update"));
}

TEST_F(SceneLoadTest, AsyncLoadBuildsNowAndSwitchesAfterOneMoreFrameOfTheOldScene) {
    load_a_acting_at(2, [](engine::Engine& e) { e.load_scene_async("B"); });
    frames(1);
    take();
    frames(1);
    // B is already built at the end of frame 2, but A stays current and gets a whole frame 3
    // before its on_disable.
    EXPECT_THAT(take(), ElementsAre("a.update", "a.late_update", "building B"));
    EXPECT_TRUE(eng().loading());
    EXPECT_EQ(scene().name(), "A");
    frames(1);
    EXPECT_THAT(take(), ElementsAre("a.update", "a.late_update", "a.on_disable", "a.on_destroy",
                                    "b.awake", "b.on_enable", "loaded B"));
    EXPECT_FALSE(eng().loading());
    EXPECT_EQ(scene().name(), "B");
    frames(1);
    EXPECT_THAT(take(), ElementsAre("b.start", "b.update", "b.late_update"));
}

TEST_F(SceneLoadTest, ReloadRecreatesTheObjectsAndKeepsTheTimeScale) {
    eng().load_scene_now("A");
    frames(2);
    // A Ref can still be asked whether its object is alive once the object is gone, which a plain
    // pointer could not.
    engine::Ref<engine::GameObject> old = scene().find("a");
    engine::Time::set_time_scale(0.05f);
    take();
    eng().load_scene("A");
    frames(1);
    EXPECT_THAT(take(), ElementsAre("a.update", "a.late_update", "a.on_disable", "a.on_destroy",
                                    "a.awake", "a.on_enable", "loaded A"));
    // The name is found again while the old handle is dead, so "a" is a new object and not the old
    // one carried over.
    EXPECT_FALSE(old.alive());
    ASSERT_NE(scene().find("a"), nullptr);
    EXPECT_EQ(eng().scene_loads(), 2u);
    EXPECT_EQ(engine::Time::time_scale(), 0.05f);
    frames(1);
    EXPECT_THAT(take(), ElementsAre("a.start", "a.update", "a.late_update"));
}

TEST_F(SceneLoadTest, UnknownSceneIsReportedAndTheCurrentOneStays) {
    Log lines;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    // Silences the stream for the expected errors while subscribers to Written still get the
    // lines. The guard puts stderr back on every way out of the test.
    engine::Log::set_stream(nullptr);
    engine::ScopeGuard restore([] { engine::Log::set_stream(stderr); });
    eng().load_scene_now("A");
    eng().load_scene_now("Nowhere");
    // Unlike the immediate load above, this one is queued, so a frame has to run before the
    // current scene is checked.
    eng().load_scene("Nowhere");
    frames(1);
    EXPECT_THAT(lines, Contains(HasSubstr("'Nowhere' is not registered")));
    EXPECT_EQ(scene().name(), "A");
    EXPECT_NE(scene().find("a"), nullptr);
}

// Started in frame 1's update, it resumes in frame 2, so its note marks where the sequence slot
// falls in the recorded frame.
engine::Sequence note_next_frame() {
    co_await engine::next_frame{};
    note("sequence");
}

TEST_F(SceneLoadTest, OneFrameRunsItsPassesInTheWrittenOrder) {
    CountingPhysics::Tally tally;
    engine_->register_scene(
        "Next", [](engine::Scene& s) { s.create_object("next").add_component<Recorder>(); });
    load([&tally](engine::Scene& s) {
        s.set_physics(std::make_unique<CountingPhysics>(&tally));
        auto& main = s.create_object("main");
        main.add_component<Recorder>();
        main.add_component<Hook>().on_update = [](Hook& h) {
            engine::Scene& scene = h.scene();
            if (engine::Time::frame_count() == 1) {
                // Activated during frame 1's updates, newcomer still has its start to come in
                // frame 2. That is why the expected list has newcomer.start after the physics step
                // and no newcomer.fixed_update.
                scene.find("newcomer")->set_active(true);
                h.start_sequence(note_next_frame());
            } else if (engine::Time::frame_count() == 2) {
                // The destroy is deferred: victim still gets update and late_update in this frame
                // and goes after render. The queued load comes later still, so by then main and
                // newcomer are what is left to tear down.
                scene.destroy(*scene.find("victim"));
                h.engine().load_scene("Next");
            }
        };
        s.create_object("victim").add_component<Recorder>();
        auto& newcomer = s.create_object("newcomer");
        newcomer.add_component<Recorder>();
        newcomer.set_active(false);
    });
    eng().set_render([](engine::Scene&) { note("render"); });
    frames(1, 0.02f);  // exactly one physics step a frame
    tally.logged = true;
    hook_log.clear();
    frames(1, 0.02f);
    EXPECT_THAT(
        hook_log,
        ElementsAre("main.fixed_update", "victim.fixed_update", "physics.step", "newcomer.start",
                    "main.update", "victim.update", "newcomer.update", "sequence",
                    "main.late_update", "victim.late_update", "newcomer.late_update", "render",
                    "victim.on_disable", "victim.on_destroy", "main.on_disable",
                    "newcomer.on_disable", "main.on_destroy", "newcomer.on_destroy", "next.awake",
                    "next.on_enable", "loaded Next"));
}

// `frame` is the length of one frame in seconds before scaling; `steps` is the total expected over
// all frame_count frames.
struct PhysicsCase {
    const char* name;
    float frame;
    float time_scale;
    int frame_count;
    int steps;
};

TEST_F(SceneLoadTest, PhysicsStepsAtTheFixedStepOfScaledTime) {
    // Steps are scaled time over 0.02 s, rounded down. 15 frames of 1/60 s make 0.25 s, or 12.5
    // steps, so 12; 60 frames at scale 0.05 make 0.05 s, or 2.5 steps, so 2. The single 0.5 s
    // frame would owe 25 steps but stops at the cap.
    const std::vector<PhysicsCase> cases = {
        {"60 fps for a second", 1 / 60.0f, 1.0f, 60, 50},
        {"30 fps for a second", 1 / 30.0f, 1.0f, 30, 50},
        {"144 fps for a second", 1 / 144.0f, 1.0f, 144, 50},
        {"50 fps for a second", 0.02f, 1.0f, 50, 50},
        {"a quarter second at 60 fps", 1 / 60.0f, 1.0f, 15, 12},
        {"20 s at scale 0.05", 1 / 60.0f, 0.05f, 1200, 50},
        {"one second at scale 0.05", 1 / 60.0f, 0.05f, 60, 2},
        {"stopped clock", 1 / 60.0f, 0.0f, 60, 0},
        {"one long frame is capped", 0.5f, 1.0f, 1, engine::Engine::kMaxStepsPerFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::reset();
        engine::Time::set_time_scale(c.time_scale);
        CountingPhysics::Tally tally;
        FixedCounter* counter = nullptr;
        load([&](engine::Scene& s) {
            s.set_physics(std::make_unique<CountingPhysics>(&tally));
            counter = &s.create_object("body").add_component<FixedCounter>();
        });
        frames(c.frame_count, c.frame);
        EXPECT_EQ(tally.steps, c.steps);
        EXPECT_EQ(counter->calls, c.steps);
        EXPECT_TRUE(counter->fixed_clock);
        // The world is stepped by the full fixed step even at scale 0.05: a slow clock means fewer
        // steps, not shorter ones. Without a step the tally keeps its initial 0.
        EXPECT_EQ(tally.last_seconds, c.steps > 0 ? engine::Time::kFixedDeltaTime : 0.0f);
        EXPECT_FALSE(engine::Time::in_fixed_step());
        // Outside the fixed steps delta_time is the frame's scaled time again. The capped case
        // still reports its full 0.5 s.
        EXPECT_EQ(engine::Time::delta_time(), c.frame * c.time_scale);
    }
}

TEST_F(SceneLoadTest, ALoadStartsThePhysicsClockAfresh) {
    CountingPhysics::Tally tally;
    // Both builds of P write to the same tally, so steps add up across the reload.
    engine_->register_scene("P", [&tally](engine::Scene& s) {
        s.set_physics(std::make_unique<CountingPhysics>(&tally));
    });
    eng().load_scene_now("P");
    frames(1, 0.015f);  // 0.015 s owed to the old world
    eng().load_scene_now("P");
    // Had the 0.015 s carried over, this frame would reach 0.03 s and step once. Starting from
    // zero, it takes one more frame to pass 0.02 s.
    frames(1, 0.015f);
    EXPECT_EQ(tally.steps, 0);
    frames(1, 0.015f);
    EXPECT_EQ(tally.steps, 1);
}

TEST_F(SceneLoadTest, QuitCallsEveryWokenComponentInCreationOrder) {
    load([](engine::Scene& s) {
        s.create_object("first").add_component<QuitRecorder>();
        auto& off = s.create_object("dormant");
        off.add_component<QuitRecorder>();
        // Switched off while the scene is being built, so it never wakes and must be missing from
        // the quit list.
        off.set_active(false);
        s.create_object("later").add_component<QuitRecorder>();
        s.create_object("second").add_component<QuitRecorder>();
    });
    frames(1);
    scene().find("later")->set_active(false);  // woken once: still told
    hook_log.clear();
    eng().quit();
    EXPECT_THAT(hook_log, ElementsAre("first.quit", "later.quit", "second.quit"));
}

}  // namespace
}  // namespace engine_test
