// Lifecycle of objects and components: hook order, activation, builds, templates, destroys
// and tag search.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTestKit.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Log = std::vector<std::string>;

// Adds two helpers to the engine fixture: one drains the shared hook log, so each check sees just
// what was logged since the last one, and the other looks an object up by its path.
class LifecycleTest : public EngineTest {
protected:
    // Empties the log and returns it, without the lines that contain `skip`.
    Log take(const char* skip = nullptr) {
        Log out;
        // The log is swapped for an empty one before filtering, so lines left out because of skip
        // are gone as well and do not turn up in the next call.
        for (auto& line : std::exchange(hook_log, {})) {
            if (skip == nullptr || line.find(skip) == std::string::npos) out.push_back(line);
        }
        return out;
    }
    engine::GameObject& object(const std::string& path) {
        // The path must name an object that exists, since the result is dereferenced. Inactive
        // objects are found too, and a child is written after its parent, as in "P/C".
        engine::GameObject* o = scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
};

TEST_F(LifecycleTest, AwakeAndEnableAtLoadThenStartBeforeTheFirstUpdate) {
    load([](engine::Scene& s) {
        auto& a = s.create_object("A");
        a.add_component<Recorder>("A1");
        a.add_component<Recorder>("A2");
        s.create_object("B").add_component<Recorder>("B1");
    });
    // Each component gets awake and on_enable as a pair before the next one wakes, so A2 is not
    // yet awake when A1 is enabled.
    EXPECT_THAT(take(), ElementsAre("A1.awake", "A1.on_enable", "A2.awake", "A2.on_enable",
                                    "B1.awake", "B1.on_enable"));
    frames(1);  // 1/60 s: no physics step yet
    // The frame runs phase by phase and not object by object: every start comes before the first
    // update, and every update before the first late_update.
    EXPECT_THAT(take(),
                ElementsAre("A1.start", "A2.start", "B1.start", "A1.update", "A2.update",
                            "B1.update", "A1.late_update", "A2.late_update", "B1.late_update"));
    frames(1);  // 2/60 s: the first physics step
    // The physics step comes before update within the frame. It is longer than 1/60 s but no
    // longer than 2/60 s, so the second frame is the first to hold one.
    EXPECT_THAT(take(), ElementsAre("A1.fixed_update", "A2.fixed_update", "B1.fixed_update",
                                    "A1.update", "A2.update", "B1.update", "A1.late_update",
                                    "A2.late_update", "B1.late_update"));
}

TEST_F(LifecycleTest, BuildWakesObjectsInCreationOrderAndComponentsInAddOrder) {
    load([](engine::Scene& s) {
        auto& a = s.create_object("A");
        a.add_component<Recorder>("A1");
        auto& b = s.create_object("B");
        b.add_component<Recorder>("B1");
        // C is a child of A but was created after B, so it wakes after B: creation order counts
        // here, not the hierarchy.
        s.create_object("C", &a).add_component<Recorder>("C1");
        a.add_component<Recorder>("A2");  // added after B and C exist
        s.create_object("D", &b).add_component<Recorder>("D1");
    });
    // A2 was added last but one and still wakes second, because an object's components are woken
    // together when its turn comes.
    EXPECT_THAT(lines_with(".awake"),
                ElementsAre("A1.awake", "A2.awake", "B1.awake", "C1.awake", "D1.awake"));
    hook_log.clear();
    frames(1);
    EXPECT_THAT(lines_with(".update"),
                ElementsAre("A1.update", "A2.update", "B1.update", "C1.update", "D1.update"));
}

TEST_F(LifecycleTest, ObjectsAuthoredInactiveWakeOnTheirFirstActivation) {
    load([](engine::Scene& s) {
        s.create_object("P").add_component<Recorder>();
        auto& q = s.create_object("Q");
        q.add_component<Recorder>();
        // Called while the scene is still being built, before anything has woken, so Q goes into
        // the finished scene without having run a hook.
        q.set_active(false);
        // R is active itself but sits under Q, so it has to wait for Q.
        s.create_object("R", &q).add_component<Recorder>();
    });
    EXPECT_THAT(take(), ElementsAre("P.awake", "P.on_enable"));
    frames(3);
    EXPECT_THAT(lines_with("Q."), IsEmpty());
    EXPECT_THAT(lines_with("R."), IsEmpty());
    take();

    object("Q").set_active(true);
    // Activation runs these hooks at once, inside set_active, with the parent ahead of its child.
    // Only start is left for the next frame.
    EXPECT_THAT(take(), ElementsAre("Q.awake", "Q.on_enable", "R.awake", "R.on_enable"));
    frames(1);
    EXPECT_THAT(lines_with("start"), ElementsAre("Q.start", "R.start"));
    take();

    object("Q").set_active(false);
    EXPECT_THAT(take(), ElementsAre("Q.on_disable", "R.on_disable"));
    frames(2);
    EXPECT_THAT(lines_with("Q."), IsEmpty());
    EXPECT_THAT(lines_with("R."), IsEmpty());
    take();

    // The second activation enables again but neither wakes nor starts anything twice.
    object("Q").set_active(true);
    EXPECT_THAT(take(), ElementsAre("Q.on_enable", "R.on_enable"));
    frames(1);
    EXPECT_THAT(lines_with("awake"), IsEmpty());
    EXPECT_THAT(lines_with("start"), IsEmpty());
    // Q and R come back in their creation order behind P, in the same frame that follows their
    // reactivation.
    EXPECT_THAT(lines_with(".update"), ElementsAre("P.update", "Q.update", "R.update"));
}

TEST_F(LifecycleTest, ReactivatedComponentsKeepTheirPlaceInTheFrame) {
    load([](engine::Scene& s) {
        for (const char* name : {"first", "second", "third"}) {
            s.create_object(name).add_component<Recorder>();
        }
    });
    frames(1);
    object("first").set_active(false);
    // One component is switched off through its object and the other directly, so both ways of
    // leaving the frame are covered.
    object("second").get_component<Recorder>()->set_enabled(false);
    frames(1);
    // Switched back on in the opposite order, second before first. If enabling appended to the end
    // of the frame's list, the order would become third, second, first.
    object("second").get_component<Recorder>()->set_enabled(true);
    object("first").set_active(true);
    take();
    frames(1);
    // Lines about fixed_update are left out because whether a frame holds a physics step depends
    // on the time gone by, not on what is tested here.
    EXPECT_THAT(take("fixed_update"),
                ElementsAre("first.update", "second.update", "third.update", "first.late_update",
                            "second.late_update", "third.late_update"));
}

TEST_F(LifecycleTest, ChildActivatedUnderAnInactiveParentWaitsForTheParent) {
    load([](engine::Scene& s) {
        auto& p = s.create_object("P");
        p.set_active(false);
        auto& c = s.create_object("C", &p);
        c.add_component<Recorder>();
        // Both the child and its parent are now inactive, so two activations are needed before the
        // child can wake.
        c.set_active(false);
    });
    object("P/C").set_active(true);
    // Turning the child on changes its own flag alone: active_self becomes true,
    // active_in_hierarchy stays false while the parent is off, and no hook runs.
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_FALSE(object("P/C").active_in_hierarchy());
    EXPECT_TRUE(object("P/C").active_self());
    object("P").set_active(true);
    EXPECT_THAT(take(), ElementsAre("C.awake", "C.on_enable"));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButEnabledAndStartedOnlyWhenEnabled) {
    load([](engine::Scene& s) {
        auto& o = s.create_object("O");
        o.add_component<Recorder>("on");
        o.add_component<Recorder>("off").set_enabled(false);
    });
    // awake depends on the object being active, not on the component being enabled, so "off" is
    // woken here but gets no on_enable.
    EXPECT_THAT(take(), ElementsAre("on.awake", "on.on_enable", "off.awake"));
    frames(2);
    EXPECT_THAT(lines_with("off."), IsEmpty());
    take();

    // Components are returned in the order they were added, so index 1 is "off".
    auto* off = object("O").get_components<Recorder>().at(1);
    EXPECT_FALSE(off->is_active_and_enabled());
    off->set_enabled(true);
    // on_enable runs inside set_enabled. awake is not repeated, because it already ran at load.
    EXPECT_THAT(take(), ElementsAre("off.on_enable"));
    EXPECT_TRUE(off->is_active_and_enabled());
    frames(1);
    // start comes in the first frame after enabling, ahead of the component's first update, and no
    // fixed_update is expected for it in that frame.
    EXPECT_THAT(lines_with("off."), ElementsAre("off.start", "off.update", "off.late_update"));
    take();

    // Disable and enable again: start stays a one-time hook.
    off->set_enabled(false);
    off->set_enabled(true);
    EXPECT_THAT(take(), ElementsAre("off.on_disable", "off.on_enable"));
    frames(1);
    EXPECT_THAT(take("fixed_update"),
                ElementsAre("on.update", "off.update", "on.late_update", "off.late_update"));
}

TEST_F(LifecycleTest, ComponentsEnabledDuringUpdateStartInTheNextFrame) {
    load([](engine::Scene& s) {
        auto& driver = s.create_object("driver");
        auto& idle = s.create_object("late");
        idle.set_active(false);
        idle.add_component<Recorder>();
        s.create_object("host");
        driver.add_component<Hook>().on_update = [](Hook& h) {
            // Limits the changes to the first frame. Without this the driver would add another
            // component and another object in each later frame.
            if (engine::Time::frame_count() != 1) return;
            note("-- driver acts");
            // Three ways for a component to go live in the middle of a frame: its object is
            // activated, it is added to an active object, or it comes with a new object.
            h.scene().find("late")->set_active(true);
            h.scene().find("host")->add_component<Recorder>("added");
            h.scene().create_object("made").add_component<Recorder>();
        };
    });
    take();
    frames(1);
    // No build is open, so awake and on_enable run at once, inside the driver's update. The new
    // components get neither start nor update in this frame, although their objects come after the
    // driver.
    EXPECT_THAT(take(), ElementsAre("-- driver acts", "late.awake", "late.on_enable", "added.awake",
                                    "added.on_enable", "made.awake", "made.on_enable"));
    frames(1);
    // All three start before any of them updates. This second frame holds a physics step, as in
    // the first test, yet no fixed_update line is expected for components that had not started
    // before it.
    EXPECT_THAT(take(), ElementsAre("late.start", "added.start", "made.start", "late.update",
                                    "added.update", "made.update", "late.late_update",
                                    "added.late_update", "made.late_update"));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndUnloadDisablesThenDestroys) {
    engine_->register_scene("Other", [](engine::Scene&) {});
    load([](engine::Scene& s) {
        auto& p = s.create_object("P");
        p.add_component<Recorder>();
        s.create_object("C", &p).add_component<Recorder>();
        // Made inactive before the build ends, so it never wakes and the unload must pass over it
        // in silence.
        auto& never = s.create_object("N");
        never.add_component<Recorder>();
        never.set_active(false);
        auto& off = s.create_object("O");
        off.add_component<Recorder>();
        s.create_object("Z").add_component<Recorder>();
    });
    frames(1);
    take();
    object("P").set_active(false);
    EXPECT_THAT(take(), ElementsAre("P.on_disable", "C.on_disable"));
    // O was live for a frame and then switched off. It has had its on_disable by the time the
    // scene unloads, so the unload owes it on_destroy alone.
    object("O").set_active(false);
    take();

    eng().load_scene_now("Other");
    // Only what is live is disabled; whatever has woken gets on_destroy, the never-activated
    // object gets nothing.
    EXPECT_THAT(take(), ElementsAre("Z.on_disable", "P.on_destroy", "C.on_destroy", "O.on_destroy",
                                    "Z.on_destroy"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    // Weak handles, so the test can ask after the destroy whether the objects and the component
    // still exist without touching freed memory.
    engine::Ref<engine::GameObject> doomed, child;
    engine::Ref<Recorder> doomed_component;
    load([&](engine::Scene& s) {
        s.create_object("killer").add_component<Hook>().on_update = [](Hook& h) {
            // Acts in the second frame alone. In later frames the lookup of "D" would find nothing
            // to destroy.
            if (engine::Time::frame_count() != 2) return;
            note("-- destroy requested");
            // The killer was created first, so the request is made before D and its child have had
            // their update in this frame.
            h.scene().destroy(*h.scene().find("D"));
        };
        auto& d = s.create_object("D");
        doomed_component = &d.add_component<Recorder>();
        child = &s.create_object("DC", &d);
        child->add_component<Recorder>();
        doomed = d;
        s.create_object("after").add_component<Recorder>();
    });
    frames(1);
    take();
    frames(1);
    // The object still updates in the frame of the request; it goes after late_update.
    EXPECT_THAT(take("fixed_update"),
                ElementsAre("-- destroy requested", "D.update", "DC.update", "after.update",
                            "D.late_update", "DC.late_update", "after.late_update", "D.on_disable",
                            "DC.on_disable", "D.on_destroy", "DC.on_destroy"));
    // The child and the component go together with the object, although the destroy named the
    // object alone.
    EXPECT_FALSE(doomed.alive());
    EXPECT_FALSE(child.alive());
    EXPECT_FALSE(doomed_component.alive());
    EXPECT_EQ(scene().find("D"), nullptr);
    // The killer and "after" are left.
    EXPECT_EQ(scene().object_count(), 2u);
    frames(1);
    // The letter D also matches lines of the child DC, so one check covers both.
    EXPECT_THAT(lines_with("D"), IsEmpty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    load([](engine::Scene& s) {
        auto& o = s.create_object("O");
        o.add_component<Recorder>("keep");
        o.add_component<Recorder>("drop");
    });
    frames(1);
    take();
    auto components = object("O").get_components<Recorder>();
    ASSERT_EQ(components.size(), 2u);
    // A weak handle is taken because the plain pointers in the list dangle once the frame has
    // ended.
    engine::Ref<Recorder> drop(components[1]);
    scene().destroy(*components[1]);
    // The request alone changes nothing yet: the component still gets update and late_update in
    // the coming frame, then on_disable and on_destroy.
    EXPECT_TRUE(drop.alive());
    frames(1);
    EXPECT_THAT(take("fixed_update"),
                ElementsAre("keep.update", "drop.update", "keep.late_update", "drop.late_update",
                            "drop.on_disable", "drop.on_destroy"));
    EXPECT_FALSE(drop.alive());
    EXPECT_EQ(object("O").get_components<Recorder>().size(), 1u);
    frames(1);
    EXPECT_THAT(take("fixed_update"), ElementsAre("keep.update", "keep.late_update"));
}

// The delay runs in scaled game time, so the frame count is delay / (frame * time_scale). At 60
// fps and half speed a frame counts for 1/120 s, and 0.5 s takes 60 frames.
struct TimedDestroyCase {
    const char* name;
    float frame;
    float time_scale;
    float delay;
    int frames_until_gone;
};

TEST_F(LifecycleTest, TimedDestroyHappensAtTheEndOfTheFrameThatReachesTheDelay) {
    const std::vector<TimedDestroyCase> cases = {
        {"half a second at 60 fps", 1 / 60.0f, 1.0f, 0.5f, 30},
        {"one second at 50 fps", 0.02f, 1.0f, 1.0f, 50},
        {"half a second at half speed", 1 / 60.0f, 0.5f, 0.5f, 60},
        {"a tenth of a second at 30 fps", 1 / 30.0f, 1.0f, 0.1f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the clock left by the previous case. The time scale is set after the reset and
        // before the scene is loaded.
        engine::Time::reset();
        engine::Time::set_time_scale(c.time_scale);
        load([](engine::Scene& s) { s.create_object("O").add_component<Recorder>(); });
        engine::Ref<engine::GameObject> o = &object("O");
        scene().destroy(*o, c.delay);
        // Stops one frame short, so the pair of checks pins the exact frame: with 30 expected, the
        // object lives through frame 29 and is gone after frame 30. Rounding in the summed float
        // frame times must not shift this.
        frames(c.frames_until_gone - 1, c.frame);
        EXPECT_TRUE(o.alive());
        hook_log.clear();
        frames(1, c.frame);
        EXPECT_FALSE(o.alive());
        EXPECT_THAT(lines_with("on_destroy"), ElementsAre("O.on_destroy"));
    }
}

// Acts from its own on_disable or on_destroy, as "spawn an explosion when I die" code does.
class DyingWish : public engine::Component {
public:
    // Either may be left empty, and an empty one is skipped. The nullptr entries in the case table
    // rely on that.
    std::function<void(DyingWish&)> on_disabled, on_destroyed;
    void on_disable() override {
        if (on_disabled) on_disabled(*this);
    }
    void on_destroy() override {
        if (on_destroyed) on_destroyed(*this);
    }
};

// One way of changing the scene from inside a dying object's hooks. debris_left is the number of
// spawned objects that must still be running afterwards; it stays 0 for an unload, because the
// objects spawned there go with the old scene.
struct DyingCase {
    const char* name;
    bool by_unload;  // or by destroy
    std::function<void(DyingWish&)> on_disabled, on_destroyed;
    std::size_t debris_left = 0;  // spawned objects that live on
};

TEST_F(LifecycleTest, HooksOfADyingObjectMayChangeTheSceneSafely) {
    auto spawn = [](DyingWish& w) {
        // Eight objects are created from inside the hook, so the scene gains objects while it is
        // still busy removing one or unloading.
        for (int i = 0; i < 8; ++i) w.scene().create_object("debris").add_component<Recorder>();
    };
    auto spawn_child = [](DyingWish& w) {
        // Parented to the object that is going away, so the new child must go with it and never
        // update.
        w.scene().create_object("shard", &w.game_object()).add_component<Recorder>();
    };
    auto revive = [](DyingWish& w) {
        // Index 0 is the "dormant" recorder, the one Recorder the object was built with, and child
        // 0 is the inactive child. Together with a newly added component, these are three attempts
        // to bring parts of a dying object to life.
        w.game_object().get_components<Recorder>().at(0)->set_enabled(true);
        w.game_object().child(0)->set_active(true);
        w.game_object().add_component<Recorder>("late addition");
    };
    const std::vector<DyingCase> cases = {
        {"destroy spawns objects", false, nullptr, spawn, 8},
        {"unload spawns objects from on_disable", true, spawn, nullptr},
        {"unload spawns objects from on_destroy", true, nullptr, spawn},
        {"destroy spawns a child of the dying object", false, nullptr, spawn_child},
        {"unload spawns a child of the dying object", true, spawn_child, spawn_child},
        {"destroy revives parts of the dying object", false, revive, revive},
        {"unload revives parts of the dying object", true, revive, revive},
    };
    engine_->register_scene("Empty", [](engine::Scene&) {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load([&c](engine::Scene& s) {
            for (int i = 0; i < 8; ++i) s.create_object("filler");
            auto& o = s.create_object("dying");
            // Awake but never enabled, so any later line that names it means the revival got
            // through.
            o.add_component<Recorder>("dormant").set_enabled(false);
            auto& wish = o.add_component<DyingWish>();
            wish.on_disabled = c.on_disabled;
            wish.on_destroyed = c.on_destroyed;
            auto& child = s.create_object("child", &o);
            child.add_component<Recorder>();
            // Made inactive during the build, so it has never woken when the hook tries to
            // activate it.
            child.set_active(false);
        });
        frames(1);
        engine::Ref<engine::GameObject> dying = scene().find("dying");
        if (c.by_unload) {
            eng().load_scene_now("Empty");
            // Checked right after the load, before any frame runs: nothing the hooks created may
            // leak into the new scene.
            EXPECT_EQ(scene().object_count(), 0u);
        } else {
            scene().destroy(*dying);
            // The destroy is carried out at the end of this frame, which is also when the hooks
            // make their changes.
            frames(1);
        }
        EXPECT_FALSE(dying.alive());
        // Drops the lines logged while the object was dying, so what follows counts just the hooks
        // that run after its death.
        hook_log.clear();
        frames(2);
        // Nothing of the dead object runs again; what it spawned outside itself lives on.
        EXPECT_THAT(lines_with("dormant"), IsEmpty());
        EXPECT_THAT(lines_with("child"), IsEmpty());
        EXPECT_THAT(lines_with("shard"), IsEmpty());
        EXPECT_THAT(lines_with("late addition"), IsEmpty());
        // Each survivor updates once in each of the two frames: 8 objects give 16 lines, and the
        // cases without survivors must give none.
        EXPECT_EQ(lines_with("debris.update").size(), 2 * c.debris_left);
    }
}

struct OnlyStart : engine::Component {
    void start() override {}
};
struct OnlyUpdate : engine::Component {
    int calls = 0;
    void update() override { ++calls; }
};
struct OnlyFixed : engine::Component {
    int calls = 0;
    void fixed_update() override { ++calls; }
};
struct OnlyLate : engine::Component {
    int calls = 0;
    void late_update() override { ++calls; }
};
// Overrides hooks that run on a change of state and not once per frame, so it must add nothing to
// the mask.
struct NoFrameHooks : engine::Component {
    void awake() override {}
    void on_enable() override {}
};
// Declares no hook of its own. The mask has to find the override in the base class, or update
// would never be called on this type.
struct InheritsUpdate : OnlyUpdate {};

TEST_F(LifecycleTest, OnlyOverriddenPerFrameHooksAreVisited) {
    using engine::hook_mask_of;
    EXPECT_EQ(hook_mask_of<NoFrameHooks>(), engine::kHookNone);
    EXPECT_EQ(hook_mask_of<OnlyStart>(), engine::kHookStart);
    EXPECT_EQ(hook_mask_of<OnlyUpdate>(), engine::kHookUpdate);
    EXPECT_EQ(hook_mask_of<OnlyFixed>(), engine::kHookFixedUpdate);
    EXPECT_EQ(hook_mask_of<OnlyLate>(), engine::kHookLateUpdate);
    EXPECT_EQ(hook_mask_of<InheritsUpdate>(), engine::kHookUpdate);
    EXPECT_EQ(hook_mask_of<Recorder>(), engine::kHookStart | engine::kHookUpdate |
                                            engine::kHookFixedUpdate | engine::kHookLateUpdate);

    OnlyUpdate* u = nullptr;
    OnlyFixed* f = nullptr;
    OnlyLate* l = nullptr;
    InheritsUpdate* i = nullptr;
    load([&](engine::Scene& s) {
        auto& o = s.create_object("O");
        o.add_component<NoFrameHooks>();
        u = &o.add_component<OnlyUpdate>();
        f = &o.add_component<OnlyFixed>();
        l = &o.add_component<OnlyLate>();
        // A component of its own with its own counter, so its 10 calls are not mixed with those of
        // the plain OnlyUpdate beside it.
        i = &o.add_component<InheritsUpdate>();
    });
    frames(10);  // 10/60 s holds 8 fixed steps
    EXPECT_EQ(u->calls, 10);
    EXPECT_EQ(f->calls, 8);
    EXPECT_EQ(l->calls, 10);
    EXPECT_EQ(i->calls, 10);
}

TEST_F(LifecycleTest, TagSearchFindsActiveObjectsInCreationOrder) {
    load([](engine::Scene& s) {
        s.create_object("e1").set_tag("Enemy");
        s.create_object("p").set_tag("Player");
        auto& e2 = s.create_object("e2");
        e2.set_tag("Enemy");
        e2.set_active(false);
        auto& hidden = s.create_object("hidden");
        hidden.set_active(false);
        // Active itself and tagged, but hidden by its parent. e2 is switched off directly, so the
        // search must look at both kinds of inactivity.
        s.create_object("e3", &hidden).set_tag("Enemy");
        s.create_object("e4").set_tag("Enemy");
        s.create_object("e5").set_tag("Enemy");
    });
    // Searches afresh at each call, so every check sees the state of that moment.
    auto names = [&] {
        std::vector<std::string> out;
        for (auto* o : scene().find_with_tag("Enemy")) out.push_back(o->name());
        return out;
    };
    EXPECT_THAT(names(), ElementsAre("e1", "e4", "e5"));
    EXPECT_EQ(scene().count_with_tag("Enemy"), 3u);
    EXPECT_EQ(scene().find_first_with_tag("Player"), scene().find("p"));
    EXPECT_EQ(scene().find_first_with_tag("Nobody"), nullptr);

    object("e2").set_active(true);
    object("hidden").set_active(true);
    // e2 and e3 take the places their creation gave them, not places at the end, though they
    // became active last.
    EXPECT_THAT(names(), ElementsAre("e1", "e2", "e3", "e4", "e5"));

    scene().destroy(object("e1"));
    // Deactivation takes effect in the search at once, unlike the destroy just above it, which
    // waits for the end of the frame.
    object("e4").set_active(false);
    EXPECT_THAT(names(), ElementsAre("e1", "e2", "e3", "e5"));  // e1 goes at frame end
    frames(1);
    EXPECT_THAT(names(), ElementsAre("e2", "e3", "e5"));
    EXPECT_EQ(scene().find_first_with_tag("Enemy"), scene().find("e2"));

    // Tags that change keep creation order: the registry follows them.
    object("e2").set_tag("Dead");
    object("p").set_tag("Enemy");
    // p was created before e2 and e3, so it moves to the front on joining the tag, while e2 drops
    // out as soon as its tag changes.
    EXPECT_THAT(names(), ElementsAre("p", "e3", "e5"));
    object("e2").set_tag("Enemy");
    EXPECT_THAT(names(), ElementsAre("p", "e2", "e3", "e5"));
    EXPECT_EQ(scene().find_first_with_tag("Player"), nullptr);
    // Created outside a build, so the search finds it right away with no frame in between, as the
    // last of the list.
    scene().create_object("e6").set_tag("Enemy");
    EXPECT_THAT(names(), ElementsAre("p", "e2", "e3", "e5", "e6"));
}

// A small family of types: a search for Shape must return both derived kinds, a search for Round
// just its own.
struct Shape : engine::Component {};
struct Round final : Shape {};
struct Square final : Shape {};

// The search by type sees components as they come and go, of the type asked and of every
// type derived from it, in the order of their objects and then of their adding.
TEST_F(LifecycleTest, ComponentSearchFollowsComponentsAsTheyComeAndGo) {
    load([](engine::Scene& s) {
        auto& a = s.create_object("a");
        a.add_component<Square>();
        a.add_component<Round>();
        s.create_object("b").add_component<Round>();
    });
    // Takes the result of either search, as a list of Shape or of Round pointers. The cast then
    // tells the concrete kind behind each pointer.
    auto names = [&](auto shapes) {
        std::vector<std::string> out;
        for (auto* c : shapes) {
            out.push_back(c->game_object().name() + (dynamic_cast<Round*>(c) ? ":round" : ":square"));
        }
        return out;
    };
    EXPECT_THAT(names(scene().find_components<Shape>()), ElementsAre("a:square", "a:round", "b:round"));
    EXPECT_THAT(names(scene().find_components<Round>()), ElementsAre("a:round", "b:round"));

    // Added after the first search, to an earlier object; one destroyed; one object hidden.
    object("a").add_component<Round>();
    scene().destroy(*object("a").get_component<Square>());
    object("b").set_active(false);
    // The square's destroy was only requested, so a frame has to pass before the search can be
    // expected to leave it out.
    frames(1);
    // Both entries are on object a: the round from the build and the one added later. The round on
    // b is left out because b is hidden.
    EXPECT_THAT(names(scene().find_components<Shape>()), ElementsAre("a:round", "a:round"));
    EXPECT_EQ(scene().find_component<Square>(), nullptr);
    // Passing true brings hidden objects into the search. The result is still the first round on
    // a, which comes before b in creation order.
    EXPECT_EQ(scene().find_component<Round>(true), object("a").get_component<Round>());
    EXPECT_EQ(scene().find_components<Round>(true).size(), 3u);
    scene().destroy(object("a"));
    frames(1);
    EXPECT_THAT(names(scene().find_components<Shape>(true)), ElementsAre("b:round"));
}

// Records the world position it wakes at and whether its link was wired before awake.
class Placed : public engine::Component {
public:
    engine::Ref<engine::GameObject> link;
    // A position none of the tests place an object at, so it stands out if awake never ran.
    glm::vec3 awake_position{-1.0f};
    bool linked_at_awake = false;

    void awake() override {
        awake_position = transform().position();
        linked_at_awake = link.alive();
        note(game_object().name() + ".awake");
    }
    void on_enable() override { note(game_object().name() + ".on_enable"); }
    void start() override { note(game_object().name() + ".start"); }
};

// Returns a recipe and builds nothing itself. The builder runs against the scene it is given and
// must return the root, which instantiate then places.
engine::Template crate_template() {
    return {"crate", [](engine::Scene& s) -> engine::GameObject& {
                auto& root = s.create_object("crate");
                auto& lid = s.create_object("lid", &root);
                lid.transform().set_local_position({0.0f, 1.0f, 0.0f});
                lid.add_component<Placed>();
                // The link is set after the component has been added. That is early enough only
                // because awake waits for the build to close. The root also gets its component
                // after the lid does, yet wakes first, as the object created first.
                root.add_component<Placed>().link = lid;
                return root;
            }};
}

TEST_F(LifecycleTest, InstantiateWakesTheTemplateOncePlacedAndWired) {
    load([](engine::Scene& s) {
        s.create_object("shelf").transform().set_local_position({10, 0, 0});
    });
    const glm::vec3 at{1.0f, 2.0f, 3.0f};
    // The position is given in world space even though a parent is named. The quaternion takes w
    // first, so 1, 0, 0, 0 means no rotation.
    engine::GameObject& crate =
        scene().instantiate(crate_template(), at, glm::quat(1, 0, 0, 0), &object("shelf"));
    // The hooks have run by the time instantiate returns, because no other build is open around
    // it.
    EXPECT_THAT(take(),
                ElementsAre("crate.awake", "crate.on_enable", "lid.awake", "lid.on_enable"));
    auto* root = crate.get_component<Placed>();
    EXPECT_LT(glm::distance(root->awake_position, at), 1e-5f);
    EXPECT_TRUE(root->linked_at_awake);
    // The lid sits one unit above the root, so it must already be at (1, 3, 3) in the world when
    // it wakes.
    EXPECT_LT(glm::distance(crate.child(0)->get_component<Placed>()->awake_position,
                            at + glm::vec3(0.0f, 1.0f, 0.0f)),
              1e-5f);
    EXPECT_EQ(crate.parent(), scene().find("shelf"));
    // The shelf stands at x = 10, so a world x of 1 becomes 1 - 10 = -9 relative to it, and y and
    // z stay as they are.
    EXPECT_LT(glm::distance(crate.transform().local_position(), glm::vec3(-9.0f, 2.0f, 3.0f)), 1e-5f);
    frames(1);
    EXPECT_THAT(take(), ElementsAre("crate.start", "lid.start"));
}

TEST_F(LifecycleTest, ObjectsBuiltInsideABuildWakeWhenTheOutermostBuildCloses) {
    load([](engine::Scene& s) {
        s.create_object("first").add_component<Placed>();
        // A template placed while the scene is being built wakes with the scene.
        s.instantiate(crate_template(), {5, 0, 0}, glm::quat(1, 0, 0, 0));
        s.create_object("last").add_component<Placed>();
        // Checked inside the builder: instantiate has opened and closed a build of its own by now,
        // and still nothing has woken.
        EXPECT_THAT(hook_log, IsEmpty());
    });
    EXPECT_THAT(take(),
                ElementsAre("first.awake", "first.on_enable", "crate.awake", "crate.on_enable",
                            "lid.awake", "lid.on_enable", "last.awake", "last.on_enable"));

    engine::Scene& s = scene();
    // Builds nest, and each begin_build needs its own end_build. Waking happens at the end_build
    // that closes the outermost one.
    s.begin_build();
    auto& a = s.create_object("a");
    auto& pa = a.add_component<Placed>();
    s.begin_build();
    auto& b = s.create_object("b");
    b.add_component<Placed>();
    // Closes the inner build alone, so b stays asleep and the scene still reports that it is
    // building.
    s.end_build();
    EXPECT_THAT(hook_log, IsEmpty());
    EXPECT_TRUE(s.building());
    // The four are first, crate, lid and last from the load, which carry the default tag.
    EXPECT_EQ(s.find_with_tag("Untagged").size(), 4u);  // a and b are not out yet
    // Wired after the inner build has closed but before the outer one does, which is still in time
    // for a's awake to see the link.
    pa.link = b;
    s.end_build();
    EXPECT_FALSE(s.building());
    EXPECT_THAT(take(), ElementsAre("a.awake", "a.on_enable", "b.awake", "b.on_enable"));
    EXPECT_TRUE(pa.linked_at_awake);
}

}  // namespace
}  // namespace engine_test
