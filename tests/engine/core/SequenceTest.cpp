// Timed sequences: what each awaitable waits for under every time scale the game uses, when
// a sequence resumes within the frame, and every way a sequence is stopped.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineTestKit.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/ScopeGuard.hpp"
#include "engine/core/Sequence.hpp"
#include "platform/PlatformTestKit.hpp"

namespace engine_test {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What a test sequence reports back: the frames it resumed in and its scope guard's runs.
struct Probe {
    // Frame numbers, in order. Frame 0 means the code ran before the first frame, inside
    // start_sequence.
    std::vector<std::int64_t> resumed;
    // Goes up when a sequence's body is left, by finishing or by being killed. It stays 0 if the
    // body never began, because the guard is made by the body's first statement.
    int guards = 0;
};

std::int64_t frame_now() { return engine::Time::frame_count(); }

// Waits once on `awaitable`, guarded; every wait it gets past is recorded.
template <typename Awaitable>
engine::Sequence wait_once(Awaitable awaitable, Probe* p) {
    engine::ScopeGuard guard([p] { ++p->guards; });
    co_await std::move(awaitable);
    p->resumed.push_back(frame_now());
}

// Waits `seconds` again and again until stopped.
engine::Sequence forever(float seconds, Probe* p) {
    // The loop has no exit, so this guard can run only when the sequence is stopped from outside.
    engine::ScopeGuard guard([p] { ++p->guards; });
    for (;;) {
        co_await engine::wait(seconds);
        p->resumed.push_back(frame_now());
    }
}

// The label is taken by value because the caller's string is gone by the time the sequence
// resumes. "begin" is noted inside start_sequence, which runs the body up to its first wait.
engine::Sequence one_frame(std::string label) {
    note(label + ".begin");
    co_await engine::next_frame{};
    note(label + ".resumed " + std::to_string(frame_now()));
}

// Has no behaviour of its own; it is there to own sequences.
struct Host : engine::Component {};

class SequenceTest : public EngineTest {
protected:
    // A scene of one host object "H" with a child "H/C" that has its own host.
    Host& host() {
        // The scene is built on first use and then reused. A test that damages it sets scene_ back
        // to null to get a fresh one from the next call.
        if (scene_ == nullptr) {
            scene_ = &load([](engine::Scene& s) {
                auto& h = s.create_object("H");
                h.add_component<Host>();
                s.create_object("C", &h).add_component<Host>();
            });
        }
        return *scene_->find("H")->get_component<Host>();
    }
    Host& child_host() {
        // Called for its side effect: it makes sure the scene exists before the lookup.
        host();
        return *scene_->find("H/C")->get_component<Host>();
    }
    // Probes outlive the test body: sequences still running are killed in TearDown.
    Probe& probe() { return probes_.emplace_back(); }

    engine::Scene* scene_ = nullptr;
    // A deque, because adding at the end leaves references to existing elements valid. Sequences
    // hold Probe pointers while a test goes on asking for more probes; a vector could move them.
    std::deque<Probe> probes_;
};

struct WaitCase {
    const char* name;
    float time_scale;
    float frame;
    float seconds;
    // Counted from the frame in which the wait starts, so 1 means the very next frame.
    int frames_to_resume;
    float played_before = 0.0f;  // seconds of play at scale 1 before the wait starts
};

// Frames needed are seconds / (scale * frame). 1 s at scale 0.6 and 1/60 s frames gives 1 / 0.01 =
// 100; 0.001 s at scale 0.00001 is 100 real seconds, or 6000 frames.
TEST_F(SequenceTest, WaitCountsScaledTimeUnderEveryTimeScale) {
    const std::vector<WaitCase> cases = {
        {"1 s at scale 1", 1.0f, 1 / 60.0f, 1.0f, 60},
        {"2 s at 50 fps", 1.0f, 0.02f, 2.0f, 100},
        {"2.5 s at 30 fps", 1.0f, 1 / 30.0f, 2.5f, 75},
        {"1 s at scale 0.6", 0.6f, 1 / 60.0f, 1.0f, 100},
        {"1 s at scale 0.05 takes 20 s", 0.05f, 1 / 60.0f, 1.0f, 1200},
        {"1 ms at scale 0.00001 takes 100 s", 0.00001f, 1 / 60.0f, 0.001f, 6000},
        {"the same after three hours of play", 0.00001f, 1 / 60.0f, 0.001f, 6000, 10800.0f},
        {"zero waits one frame", 1.0f, 1 / 60.0f, 0.0f, 1},
        {"negative waits one frame", 0.05f, 1 / 60.0f, -1.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::reset();
        Host& h = host();
        // One huge frame stands for the three hours. Near 10800 a float moves in steps of about
        // 0.001, while a frame at scale 0.00001 adds about 0.00000017 s, so a wait measured on a
        // float total would lose that progress.
        if (c.played_before > 0.0f) frames(1, c.played_before);
        engine::Time::set_time_scale(c.time_scale);
        // Read after the play time, which has already used up a frame; the expected frame is
        // counted from here.
        const std::int64_t start = frame_now();
        Probe& p = probe();
        h.start_sequence(wait_once(engine::wait(c.seconds), &p));
        // Stops one frame short, so that resuming a frame early fails as surely as resuming a
        // frame late.
        frames(c.frames_to_resume - 1, c.frame);
        EXPECT_THAT(p.resumed, IsEmpty());
        frames(1, c.frame);
        EXPECT_THAT(p.resumed, ElementsAre(start + c.frames_to_resume));
        EXPECT_EQ(h.running_sequence_count(), 0u);
        EXPECT_EQ(p.guards, 1);
    }
}

TEST_F(SequenceTest, WaitFollowsATimeScaleChangedWhileWaiting) {
    Probe& p = probe();
    host().start_sequence(wait_once(engine::wait(1.0f), &p));
    frames(30);  // half the wait at full speed
    engine::Time::set_time_scale(0.05f);
    // Half a second is left, and a frame now counts for 0.05 / 60 s, so it takes 600 more frames:
    // 30 + 600 = 630. A wait that fixed its end when it started would miss this.
    frames(599);
    EXPECT_THAT(p.resumed, IsEmpty());
    frames(1);
    EXPECT_THAT(p.resumed, ElementsAre(630));
}

TEST_F(SequenceTest, WaitRealtimeIgnoresTheTimeScale) {
    // Includes 0, where scaled time stands still but a realtime wait must still end after 60
    // frames.
    for (float scale : {1.0f, 0.6f, 0.05f, 0.00001f, 0.0f}) {
        SCOPED_TRACE(scale);
        engine::Time::reset();
        engine::Time::set_time_scale(scale);
        Probe& p = probe();
        host().start_sequence(wait_once(engine::wait_realtime(1.0f), &p));
        frames(59);
        EXPECT_THAT(p.resumed, IsEmpty());
        frames(1);
        EXPECT_THAT(p.resumed, ElementsAre(60));
    }
}

TEST_F(SequenceTest, ZeroTimeScaleHoldsScaledWaits) {
    engine::Time::set_time_scale(0.0f);
    Probe& p = probe();
    host().start_sequence(wait_once(engine::wait(0.01f), &p));
    frames(600);
    EXPECT_THAT(p.resumed, IsEmpty());
    engine::Time::set_time_scale(1.0f);
    // 600 frames at scale 0 added nothing. This one adds 1/60 s, about 0.017, which covers the
    // whole 0.01 s wait at once.
    frames(1);
    EXPECT_THAT(p.resumed, ElementsAre(601));
}

// Its first step past the wait runs in the sequence slot, so the sequence it starts there shows
// what happens to one begun while others are being resumed.
engine::Sequence starts_from_slot(engine::Component* owner) {
    co_await engine::next_frame{};
    owner->start_sequence(one_frame("slot"));
}

// Starts a one-frame sequence from each hook of frame 1, and one from a sequence step.
class FrameStarter : public engine::Component {
public:
    // Runs during the load, before frame 1, so the plain "awake" sequence can already resume in
    // frame 1.
    void awake() override {
        start_sequence(one_frame("awake"));
        start_sequence(starts_from_slot(this));
    }
    void start() override { start_sequence(one_frame("start")); }
    void update() override {
        note("update " + std::to_string(frame_now()));
        // Limited to frame 1, so the later frames show just resumes and the hooks' own notes.
        if (frame_now() == 1) start_sequence(one_frame("update"));
    }
    void late_update() override {
        note("late_update " + std::to_string(frame_now()));
        if (frame_now() == 1) start_sequence(one_frame("late_update"));
    }
};

TEST_F(SequenceTest, NextFrameResumesInTheSequenceSlotOfTheFollowingFrame) {
    load([](engine::Scene& s) { s.create_object("O").add_component<FrameStarter>(); });
    // A single line, because starts_from_slot notes nothing before its wait.
    EXPECT_THAT(hook_log, ElementsAre("awake.begin"));
    frames(3);
    // The slot lies between update and late_update. What starts in frame 1, even inside that
    // frame's slot, resumes in frame 2, in the order it was started: start, update, slot,
    // late_update. By frame 3 no sequence is left.
    EXPECT_THAT(hook_log,
                ElementsAre("awake.begin", "start.begin", "update 1", "update.begin",
                            "awake.resumed 1", "slot.begin", "late_update 1", "late_update.begin",
                            "update 2", "start.resumed 2", "update.resumed 2", "slot.resumed 2",
                            "late_update.resumed 2", "late_update 2", "update 3", "late_update 3"));
}

// Uses three waits in a row, the last a zero-length one, to show that a step never passes two of
// them in one frame.
engine::Sequence one_frame_at_a_time(Probe* p) {
    co_await engine::next_frame{};
    p->resumed.push_back(frame_now());
    co_await engine::next_frame{};
    p->resumed.push_back(frame_now());
    co_await engine::wait(0.0f);
    p->resumed.push_back(frame_now());
}

TEST_F(SequenceTest, NextFrameFromASequenceStepWaitsForTheNextFrame) {
    Probe& p = probe();
    host().start_sequence(one_frame_at_a_time(&p));
    // One frame more than there are waits, so an extra resume would show.
    frames(4);
    EXPECT_THAT(p.resumed, ElementsAre(1, 2, 3));
}

// Raises a flag in update at a chosen frame and lowers it again in late_update.
class Flagger : public engine::Component {
public:
    std::int64_t raise_at = -1;
    bool flag = false;
    // The flag is up only between update and late_update of the chosen frame. A condition tested
    // at any other point of the frame would never see it. The default of -1 matches no frame.
    void update() override { flag = frame_now() == raise_at; }
    void late_update() override { flag = false; }
};

TEST_F(SequenceTest, UntilResumesInTheFirstSlotWhereTheConditionHolds) {
    Flagger* flagger = nullptr;
    Probe& p = probe();
    Probe& already = probe();
    load([&](engine::Scene& s) {
        flagger = &s.create_object("F").add_component<Flagger>();
        // A condition that already holds when an update starts the wait still waits for the
        // next frame's slot.
        s.create_object("U").add_component<Hook>().on_update = [&already](Hook& h) {
            // The wait begins in frame 8's update, ahead of that frame's sequence slot, which is
            // the moment when resuming too early would be possible.
            if (frame_now() != 8) return;
            h.start_sequence(wait_once(engine::until([] { return true; }), &already));
        };
    });
    flagger->raise_at = 5;
    // The condition reads the component through a raw pointer, so the flagger has to live as long
    // as the wait; here both belong to the same scene.
    flagger->start_sequence(wait_once(engine::until([flagger] { return flagger->flag; }), &p));
    frames(4);
    EXPECT_THAT(p.resumed, IsEmpty());
    // Ends on frame 8: the flag wait resumed in 5, while the wait begun in frame 8 is still
    // pending although its condition holds.
    frames(4);
    EXPECT_THAT(p.resumed, ElementsAre(5));
    EXPECT_THAT(already.resumed, IsEmpty());
    frames(1);
    EXPECT_THAT(already.resumed, ElementsAre(9));
}

// The Async is passed by value, yet a result delivered through the caller's copy reaches this one:
// the copies share their state.
engine::Sequence await_value(engine::Async<std::string> result, std::vector<std::string>* got) {
    got->push_back("asked " + std::to_string(frame_now()));
    std::string value = co_await result;
    got->push_back(value + " " + std::to_string(frame_now()));
}

TEST_F(SequenceTest, AsyncResumesOnceTheResultIsDeliveredAndYieldsIt) {
    std::vector<std::string> got;
    engine::Async<std::string> later;
    host().start_sequence(await_value(later, &got));
    frames(3);
    EXPECT_THAT(got, ElementsAre("asked 0"));
    // Delivered between frames 3 and 4, so the value is picked up in frame 4's slot.
    later.deliver("reply");
    EXPECT_TRUE(later.ready());
    frames(1);
    EXPECT_THAT(got, ElementsAre("asked 0", "reply 4"));

    // Delivered before it is awaited: no wait at all.
    got.clear();
    engine::Async<std::string> early;
    early.deliver("cached");
    host().start_sequence(await_value(early, &got));
    // Both lines carry frame 4: with the result ready, the body runs to its end inside
    // start_sequence.
    EXPECT_THAT(got, ElementsAre("asked 4", "cached 4"));
}

TEST_F(SequenceTest, StopByHandleRunsTheGuardsAndNeverResumes) {
    Probe& p = probe();
    engine::SequenceHandle handle = host().start_sequence(forever(0.5f, &p));
    ASSERT_TRUE(handle);
    frames(60);
    // 0.5 s is 30 frames of 1/60 s, so the loop comes round in frames 30 and 60.
    EXPECT_THAT(p.resumed, ElementsAre(30, 60));
    EXPECT_TRUE(scene().sequences().is_running(handle));
    host().stop_sequence(handle);
    // Checked with no frame in between: the guard has run by the time stop_sequence returns.
    EXPECT_EQ(p.guards, 1);
    EXPECT_FALSE(scene().sequences().is_running(handle));
    EXPECT_EQ(host().running_sequence_count(), 0u);
    // Long enough for four more rounds of the loop, had it survived.
    frames(120);
    EXPECT_THAT(p.resumed, ElementsAre(30, 60));
    host().stop_sequence(handle);  // stopping a finished one does nothing
    // An empty handle is accepted and ignored.
    host().stop_sequence(engine::SequenceHandle{});
    EXPECT_EQ(p.guards, 1);
}

TEST_F(SequenceTest, StopByNameStopsOnlyThatNameOnThatComponent) {
    Probe& a1 = probe();
    Probe& a2 = probe();
    Probe& b = probe();
    Probe& other_a = probe();
    host().start_sequence(forever(0.5f, &a1), "a");
    host().start_sequence(forever(0.5f, &b), "b");
    host().start_sequence(forever(0.5f, &a2), "a");
    // The same name on another component, which the stop by name must leave alone.
    child_host().start_sequence(forever(0.5f, &other_a), "a");
    host().stop_sequence("a");
    host().stop_sequence("nothing by that name");
    // One call stops both sequences that share the name, and the unknown name changes nothing.
    EXPECT_EQ(a1.guards + a2.guards, 2);
    EXPECT_EQ(host().running_sequence_count(), 1u);
    frames(30);
    EXPECT_THAT(a1.resumed, IsEmpty());
    EXPECT_THAT(a2.resumed, IsEmpty());
    EXPECT_THAT(b.resumed, ElementsAre(30));
    EXPECT_THAT(other_a.resumed, ElementsAre(30));

    host().stop_all_sequences();
    EXPECT_EQ(b.guards, 1);
    EXPECT_EQ(other_a.guards, 0);
    // The child's sequence is the one left: stop_all_sequences covers a single component and
    // doesn't reach down to child objects.
    EXPECT_EQ(scene().sequences().running_count(), 1u);
}

// A way to end the owner, and when its sequences must be gone. Deactivating stops them within the
// call; destroying takes effect at the end of a frame.
struct KillCase {
    const char* name;
    std::function<void(Host& owner)> kill;
    bool stopped_at_once;  // or at the end of the next frame
};

TEST_F(SequenceTest, SequencesStopWithTheirObject) {
    const std::vector<KillCase> cases = {
        {"object deactivated", [](Host& h) { h.game_object().set_active(false); }, true},
        {"parent deactivated", [](Host& h) { h.game_object().parent()->set_active(false); }, true},
        {"object destroyed", [](Host& h) { h.scene().destroy(h.game_object()); }, false},
        {"parent destroyed", [](Host& h) { h.scene().destroy(*h.game_object().parent()); }, false},
        {"component destroyed", [](Host& h) { h.scene().destroy(h); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::reset();
        // Each case ruins the scene, so the next one needs a new one. Clearing the pointer makes
        // child_host load it.
        scene_ = nullptr;
        // The owner is the child object, so the same set-up serves the cases that act on its
        // parent.
        Host& h = child_host();
        Probe& p = probe();
        h.start_sequence(forever(1 / 60.0f, &p));
        frames(2);
        EXPECT_THAT(p.resumed, ElementsAre(1, 2));
        c.kill(h);
        EXPECT_EQ(p.guards, c.stopped_at_once ? 1 : 0);
        frames(1);  // a pending destroy still lets it run in this frame
        EXPECT_EQ(p.guards, 1);
        EXPECT_EQ(scene().sequences().running_count(), 0u);
        // Switching the objects back on must not revive a stopped sequence. The lookups are
        // null-checked because the destroy cases have removed one or both objects.
        if (scene().find("H") != nullptr) scene().find("H")->set_active(true);
        if (scene().find("H/C") != nullptr) scene().find("H/C")->set_active(true);
        frames(3);
        // Frames 1 and 2 count in all cases. A destroyed owner adds frame 3, the one in which its
        // destroy was still pending.
        EXPECT_EQ(p.resumed.size(), c.stopped_at_once ? 2u : 3u);
    }
}

TEST_F(SequenceTest, DisablingTheComponentKeepsItsSequences) {
    Probe& p = probe();
    host().start_sequence(forever(1 / 60.0f, &p));
    // Disabling a component, unlike deactivating its object, doesn't touch its sequences.
    host().set_enabled(false);
    frames(2);
    EXPECT_THAT(p.resumed, ElementsAre(1, 2));
    EXPECT_EQ(p.guards, 0);
}

// Covers three waits: a timed one, a timed one on a disabled component (`child`), and an until
// whose condition never holds (`disabled`). None of them could end by itself before the switch.
TEST_F(SequenceTest, SceneUnloadStopsEverySequence) {
    engine_->register_scene("Next", [](engine::Scene&) {});
    Probe& live = probe();
    Probe& disabled = probe();
    Probe& child = probe();
    host().start_sequence(forever(1.0f, &live));
    child_host().start_sequence(forever(1.0f, &child));
    child_host().set_enabled(false);
    host().start_sequence(wait_once(engine::until([] { return false; }), &disabled));
    frames(1);
    eng().load_scene("Next");
    // The load is only queued here, so nothing has been stopped yet; the switch comes at the end
    // of the next frame.
    EXPECT_EQ(live.guards + child.guards + disabled.guards, 0);
    frames(1);
    EXPECT_EQ(live.guards, 1);
    EXPECT_EQ(child.guards, 1);
    EXPECT_EQ(disabled.guards, 1);
    EXPECT_EQ(scene().sequences().running_count(), 0u);
    // Two seconds, well past the 1 s waits, so a sequence left over from the old scene would have
    // resumed by now.
    frames(120);
    EXPECT_THAT(live.resumed, IsEmpty());
    EXPECT_THAT(child.resumed, IsEmpty());
}

TEST_F(SequenceTest, SequenceOnAnInactiveObjectDoesNotStart) {
    std::vector<std::string> lines;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    engine::Log::set_stream(nullptr);
    engine::ScopeGuard restore([] { engine::Log::set_stream(stderr); });
    Host& h = child_host();
    h.game_object().set_active(false);
    Probe& p = probe();
    engine::SequenceHandle handle = h.start_sequence(wait_once(engine::next_frame{}, &p), "late");
    // A refused start gives an empty handle, which tests as false. The unstarted sequence is
    // dropped, not kept for later.
    EXPECT_FALSE(handle);
    EXPECT_EQ(p.guards, 0);  // its body never ran
    EXPECT_THAT(lines, Contains(HasSubstr("'late' not started")));
    // Reactivating the object must not start the sequence after all.
    h.game_object().set_active(true);
    frames(2);
    EXPECT_THAT(p.resumed, IsEmpty());
}

// What a sequence does to its own owner in its last step.
enum class SelfEnd { Deactivate, DestroyObject, DestroyComponent, StopOwnHandle };

// `own` points at a handle the caller fills in once start_sequence returns, so it may be read only
// after at least one wait. `h` stays usable after a destroy here, because the destroy is deferred
// to the end of the frame.
engine::Sequence ends_itself(Host* h, SelfEnd how, bool wait_after, int first_wait_frames,
                             engine::SequenceHandle* own, Probe* p) {
    engine::ScopeGuard guard([p] { ++p->guards; });
    for (int i = 0; i < first_wait_frames; ++i) co_await engine::next_frame{};
    switch (how) {
        case SelfEnd::Deactivate:
            h->game_object().set_active(false);
            break;
        case SelfEnd::DestroyObject:
            h->scene().destroy(h->game_object());
            break;
        case SelfEnd::DestroyComponent:
            h->scene().destroy(*h);
            break;
        case SelfEnd::StopOwnHandle:
            h->stop_sequence(*own);
            break;
    }
    // Still reached after each of the four endings: a running step isn't cut off, but goes on to
    // its next wait or its return.
    p->resumed.push_back(frame_now());
    if (!wait_after) co_return;
    // 0.1 s is 6 frames, so the 20 frames the test runs afterwards would expose a sequence that
    // lived on.
    co_await engine::wait(0.1f);
    p->resumed.push_back(-1);  // must never get here
    co_await engine::next_frame{};
    p->resumed.push_back(-2);
}

// Tries the endings both as the body's final act and with a further wait after them, and both
// inside start_sequence and from a later frame's slot.
TEST_F(SequenceTest, SequenceMayEndItsOwnObjectAsItsLastStep) {
    const std::vector<SelfEnd> ends = {SelfEnd::Deactivate, SelfEnd::DestroyObject,
                                       SelfEnd::DestroyComponent, SelfEnd::StopOwnHandle};
    for (SelfEnd how : ends) {
        for (bool wait_after : {false, true}) {
            for (int first_wait : {0, 2}) {  // 0: inside start_sequence itself
                // Inside start_sequence a sequence cannot know its own handle yet.
                if (how == SelfEnd::StopOwnHandle && first_wait == 0) continue;
                SCOPED_TRACE(testing::Message() << "end " << static_cast<int>(how) << " wait after "
                                                << wait_after << " first wait " << first_wait);
                engine::Time::reset();
                scene_ = nullptr;
                Host& h = child_host();
                Probe& p = probe();
                engine::SequenceHandle own;
                own = h.start_sequence(ends_itself(&h, how, wait_after, first_wait, &own, &p));
                // One frame beyond the waits, so that a deferred destroy has been carried out as
                // well. The probe then holds a single entry: 0 for no wait, 2 for two.
                frames(first_wait + 1);
                EXPECT_THAT(p.resumed, ElementsAre(first_wait));
                frames(20);
                EXPECT_THAT(p.resumed, ElementsAre(first_wait));
                // Exactly one: whether the body returned or was killed, its locals are cleaned up
                // a single time.
                EXPECT_EQ(p.guards, 1);
                EXPECT_EQ(scene().sequences().running_count(), 0u);
            }
        }
    }
}

// The guard changes the set of sequences while that set is being torn down. It reads owner and
// victim at that moment, so both have to be alive when the sequence is killed.
engine::Sequence stops_another_when_killed(Host* owner, engine::SequenceHandle* victim, Probe* p) {
    engine::ScopeGuard guard([owner, victim, p] {
        ++p->guards;
        owner->stop_sequence(*victim);
    });
    for (;;) co_await engine::next_frame{};
}

TEST_F(SequenceTest, GuardsThatStopOtherSequencesWhileBeingKilledAreSafe) {
    Probe& first = probe();
    Probe& second = probe();
    Host& h = host();
    engine::SequenceHandle other;
    // The handle is still empty and is passed by address; the next line fills it in, before the
    // guard can need it.
    h.start_sequence(stops_another_when_killed(&h, &other, &first));
    other = h.start_sequence(forever(0.5f, &second));
    frames(1);
    h.game_object().set_active(false);
    EXPECT_EQ(first.guards, 1);
    // The second sequence is due to be stopped twice, by the first one's guard and by the
    // deactivation itself, yet its guard must run once.
    EXPECT_EQ(second.guards, 1);
    EXPECT_EQ(scene().sequences().running_count(), 0u);
}

// A predicate that holds a handle to another object ends with the scene that owns both.
engine::Sequence until_gone(engine::Ref<engine::GameObject> other, Probe* p) {
    engine::ScopeGuard guard([p] { ++p->guards; });
    // A named local, so the condition and the handle it captured live in the coroutine's frame and
    // go when that frame is destroyed.
    engine::until gone([other] { return !other.alive(); });
    co_await gone;
    p->resumed.push_back(frame_now());
}

TEST_F(SequenceTest, APendingPredicateHoldingAHandleEndsWithTheScene) {
    Probe& p = probe();
    host().start_sequence(
        until_gone(engine::Ref<engine::GameObject>(child_host().game_object()), &p));
    frames(3);
    EXPECT_TRUE(p.resumed.empty());
    // Destroys the engine while the condition is still waiting. The sequence has to be killed and
    // its captured handle released as part of that, which the guard count shows.
    engine_.reset();
    EXPECT_EQ(p.guards, 1);
}

// Starts a sequence from its own on_destroy, as a component cleaning up might.
class StartsOnDestroy : public engine::Component {
public:
    Probe* probe = nullptr;
    engine::SequenceHandle started{1};
    int touched = 0;

    void on_destroy() override { started = start_sequence(touch_me_later(this, probe), "late"); }

private:
    // Static, with the component passed as a pointer. Creating the sequence runs none of this
    // body, so a refused start leaves the guard and the pointer unused.
    static engine::Sequence touch_me_later(StartsOnDestroy* self, Probe* p) {
        engine::ScopeGuard guard([p] { ++p->guards; });
        co_await engine::next_frame{};
        p->resumed.push_back(frame_now());
        ++self->touched;  // the component is gone by now
    }
};

TEST_F(SequenceTest, AComponentBeingDestroyedCannotStartASequence) {
    platform_test::LogCapture log;
    Probe& p = probe();
    Host& h = host();
    auto& dying = h.game_object().add_component<StartsOnDestroy>();
    dying.probe = &p;
    // Only the component goes; H itself stays. on_destroy, and with it the refused start, comes at
    // the end of the following frame.
    h.scene().destroy(dying);
    frames(1);
    EXPECT_THAT(log.lines(), Contains(HasSubstr("'late' not started: H is being destroyed")));
    // Extra frames in which a sequence that had slipped through would resume and show up in the
    // probe.
    frames(3);
    EXPECT_THAT(p.resumed, IsEmpty());
    EXPECT_EQ(p.guards, 0);  // its body never ran
    EXPECT_EQ(scene().sequences().running_count(), 0u);
}

TEST_F(SequenceTest, ANonFiniteWaitEndsOnlyItsOwnSequence) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Holds factories, not sequences, because each sequence needs its own probe, which the loop
    // makes.
    const std::vector<std::pair<std::string, std::function<engine::Sequence(Probe*)>>> bad = {
        {"nan", [nan](Probe* p) { return wait_once(engine::wait(nan), p); }},
        {"infinite", [inf](Probe* p) { return wait_once(engine::wait(inf), p); }},
        {"realtime nan", [nan](Probe* p) { return wait_once(engine::wait_realtime(nan), p); }},
        {"realtime -inf", [inf](Probe* p) { return wait_once(engine::wait_realtime(-inf), p); }},
    };
    platform_test::LogCapture log;
    Probe& before = probe();
    Probe& after = probe();
    Host& h = host();
    h.start_sequence(wait_once(engine::wait(0.5f), &before), "before");
    std::vector<Probe*> refused;
    for (const auto& [name, make] : bad) {
        Probe& p = probe();
        refused.push_back(&p);
        // The body does begin here and is ended at the wait. So the handle is empty but the guard
        // count is 1, unlike a start refused for an inactive object, where it stays 0.
        EXPECT_FALSE(h.start_sequence(make(&p), name)) << name;
        EXPECT_THAT(log.lines(), Contains(AllOf(HasSubstr("Sequence '" + name + "' of H ended"),
                                                HasSubstr("not a finite time"))));
    }
    h.start_sequence(wait_once(engine::wait(1.0f), &after), "after");
    // The neighbours, one started before and one after the refused ones, keep their exact times:
    // 0.5 s is frame 30 and 1 s is frame 60.
    frames(60);
    EXPECT_THAT(before.resumed, ElementsAre(30));
    EXPECT_THAT(after.resumed, ElementsAre(60));
    for (Probe* p : refused) {
        EXPECT_THAT(p->resumed, IsEmpty());
        EXPECT_EQ(p->guards, 1);
    }
    // One line per refused sequence and nothing else logged during the 60 frames.
    EXPECT_EQ(log.lines().size(), bad.size());
    EXPECT_EQ(scene().sequences().running_count(), 0u);
}

TEST_F(SequenceTest, ADisabledComponentsSequencesStopWhenItsObjectGoesInactive) {
    const std::vector<KillCase> cases = {
        {"object deactivated", [](Host& h) { h.game_object().set_active(false); }, true},
        {"parent deactivated", [](Host& h) { h.game_object().parent()->set_active(false); }, true},
        {"moved under an inactive parent",
         [](Host& h) {
             // The shelf is made and switched off first, so it is the move itself that makes the
             // owner inactive, without a set_active call on it.
             engine::GameObject& shelf = h.scene().create_object("Shelf");
             shelf.set_active(false);
             h.game_object().set_parent(&shelf);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::reset();
        scene_ = nullptr;
        Host& h = child_host();
        Probe& p = probe();
        h.start_sequence(forever(1 / 60.0f, &p));
        // Disabled first, because stopping must not depend on the component being enabled at the
        // moment its object goes inactive.
        h.set_enabled(false);
        frames(1);
        c.kill(h);
        EXPECT_EQ(p.guards, 1);
        EXPECT_EQ(h.running_sequence_count(), 0u);
        frames(3);
        EXPECT_THAT(p.resumed, ElementsAre(1));
    }
}

TEST_F(SequenceTest, AnUntilConditionMayStartSequencesThatWaitOnUntil) {
    constexpr int kStarted = 64;  // enough to move the list of conditions in memory
    Host& h = host();
    std::vector<Probe*> inner;
    // Taken up front, as the condition needs a stable pointer for each sequence it starts.
    for (int i = 0; i < kStarted; ++i) inner.push_back(&probe());
    Probe& outer = probe();
    bool started = false;
    // The condition is called while pending conditions are being checked, and each start inside it
    // adds another one. The call in progress must survive that growth.
    h.start_sequence(wait_once(engine::until([&h, &inner, &started] {
                                   if (!started) {
                                       // Set before the loop, so the batch is started once however
                                       // often the condition is asked.
                                       started = true;
                                       for (Probe* p : inner) {
                                           h.start_sequence(
                                               wait_once(engine::until([] { return true; }), p));
                                       }
                                   }
                                   return started;
                               }),
                               &outer));
    frames(1);
    // The outer condition holds on its first check, in frame 1. The inner ones were added during
    // that same slot, so they wait for frame 2 although their condition is already true.
    EXPECT_THAT(outer.resumed, ElementsAre(1));
    frames(1);
    for (Probe* p : inner) EXPECT_THAT(p->resumed, ElementsAre(2));
    EXPECT_EQ(scene().sequences().running_count(), 0u);
}

}  // namespace
}  // namespace engine_test
