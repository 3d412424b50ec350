/*
 * Drives the animation player through real engine frames and checks which clip events fire, in
 * what order, and what state playback is left in. Each test adds clips first, then their events,
 * then plays and pumps frames; the event callbacks append to a shared list that is compared with
 * the expected sequence. The controller tests further down work differently: they call its
 * parameter and animation-set methods directly and pump no frames. Bad setup is expected to throw,
 * while bad names at run time are reported through the log or a return value.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace {

using engine::AnimationPlayer;

// A power of two, so adding steps up is exact in floating point and a clip lands precisely on
// times such as 0.5 (32 steps). With 1/60 the checks at exact event times could miss by a rounding
// error.
constexpr float kStep = 1.0f / 64;

class AnimationPlayerTest : public ::testing::Test {
protected:
    // Time is global state, so it is reset before the engine of each test loads its scene. The
    // object's name matters too: the refusal test looks for "Gun" in the log line.
    void SetUp() override {
        engine::Time::reset();
        eng.register_scene("T", [](engine::Scene&) {});
        eng.load_scene_now("T");
        object = &eng.scene()->create_object("Gun");
        anim = &object->add_component<AnimationPlayer>();
    }
    void run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest whole frame: 0.484375 s gives 31
        // frames, and 0 s gives none.
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) eng.frame(kStep);
    }
    // The label is captured by value because the callback outlives this call; the fixture is
    // captured by pointer and must outlive the firing.
    std::function<void()> note(std::string what) {
        return [this, what] { fired.push_back(what); };
    }

    engine::Engine eng;
    // Both pointers refer into the scene held by eng and own nothing.
    engine::GameObject* object = nullptr;
    AnimationPlayer* anim = nullptr;
    std::vector<std::string> fired;
};

TEST_F(AnimationPlayerTest, EventsFireOncePerPlayWhenTheirTimeIsCrossed) {
    struct Case {
        const char* what;
        float speed, time_scale, after;
        std::vector<std::string> fired;
        bool playing;
    };
    // Clip time is real time multiplied by speed and time scale: 0.25 s at speed 2 reaches 0.5 and
    // fires "mid", while 0.75 s at scale 0.5 reaches 0.375 and does not. The first row shows that
    // play itself fires nothing; the event at 0 waits for the first frame, and comes even at speed
    // 0.
    const Case cases[] = {
        {"nothing before the first frame", 1, 1, 0, {}, true},
        {"start event on the first frame", 1, 1, kStep, {"start"}, true},
        {"just before the middle", 1, 1, 0.484375f, {"start"}, true},
        {"at the middle", 1, 1, 0.5f, {"start", "mid"}, true},
        {"the end fires and stops", 1, 1, 1.0f, {"start", "mid", "end"}, false},
        {"long after, still once each", 1, 1, 3.0f, {"start", "mid", "end"}, false},
        {"clip speed doubles the pace", 2, 1, 0.25f, {"start", "mid"}, true},
        {"time scale slows it", 1, 0.5f, 0.75f, {"start"}, true},
        {"time scale slows it (done)", 1, 0.5f, 2.0f, {"start", "mid", "end"}, false},
        {"speed 0 holds it", 0, 1, 2.0f, {"start"}, true},
    };
    anim->add_clip("gun_open", 1.0f);
    // Added latest first on purpose: firing order must follow event time, not the order of adding.
    anim->add_event("gun_open", 1.0f, "Gun.End", note("end"));
    anim->add_event("gun_open", 0.5f, "Gun.Mid", note("mid"));
    anim->add_event("gun_open", 0.0f, "Gun.Start", note("start"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired.clear();
        engine::Time::set_time_scale(c.time_scale);
        anim->set_speed("gun_open", c.speed);
        // The clip may still be running from the previous case, so this also relies on play
        // starting over from 0 with its events rearmed.
        ASSERT_TRUE(anim->play("gun_open"));
        run(c.after);
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(anim->is_playing("gun_open"), c.playing);
        // A clip that ran out stays the current one, though it no longer plays; an explicit stop
        // clears the name instead.
        EXPECT_EQ(anim->current_clip(), "gun_open");
    }
}

TEST_F(AnimationPlayerTest, FinishedClipHoldsItsEndAndReplaysOnPlay) {
    anim->add_clip("land", 0.5f);
    anim->add_event("land", 0.25f, "HeroControllerExtension.HandleLandingEffect", note("dust"));
    anim->play("land");
    run(1.0f);
    EXPECT_FALSE(anim->is_playing());
    // One second has passed, but the time is held at the clip's length of 0.5.
    EXPECT_EQ(anim->time(), 0.5f);
    EXPECT_EQ(anim->normalized_time(), 1.0f);
    anim->play("land");
    run(1.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"dust", "dust"}));
    EXPECT_EQ(anim->play_count(), 2u);

    // Replaying mid-clip starts over and the event comes again.
    fired.clear();
    // Each run of 0.375 s crosses the event at 0.25 once. If the second play merely carried on
    // from 0.375, the event would come just once.
    anim->play("land");
    run(0.375f);
    anim->play("land");
    run(0.375f);
    EXPECT_EQ(fired, (std::vector<std::string>{"dust", "dust"}));
}

TEST_F(AnimationPlayerTest, LoopingClipFiresEachPass) {
    anim->add_clip("run", 0.25f, true);
    anim->add_event("run", 0.125f, "Runner.Step", note("step"));
    anim->add_event("run", 0.25f, "Runner.Loop", note("loop"));
    anim->play("run");
    run(0.625f);  // two and a half passes
    // Steps fall at 0.125, 0.375 and 0.625 s, loops at 0.25 and 0.5 s. An event placed exactly at
    // the clip's length must fire before the wrap to 0, or it would be lost.
    EXPECT_EQ(fired, (std::vector<std::string>{"step", "loop", "step", "loop", "step"}));
    EXPECT_TRUE(anim->is_playing("run"));
    EXPECT_FLOAT_EQ(anim->time(), 0.125f);

    // One long frame crosses several passes and fires them all, in order.
    fired.clear();
    eng.frame(0.5f);
    // The frame goes from 0.125 to 0.625 on the unwrapped clock. The step at the starting point
    // has already fired and is not repeated, but the one exactly at the finish counts.
    EXPECT_EQ(fired, (std::vector<std::string>{"loop", "step", "loop", "step"}));
}

TEST_F(AnimationPlayerTest, StopAndDeactivationEndPlayback) {
    anim->add_clip("spin", 1.0f);
    anim->add_event("spin", 0.5f, "Wheel.Half", note("half"));
    anim->play("spin");
    run(0.25f);
    anim->stop("other");  // not the clip playing
    EXPECT_TRUE(anim->is_playing("spin"));
    anim->stop("spin");
    EXPECT_FALSE(anim->is_playing());
    EXPECT_EQ(anim->current_clip(), "");
    run(1.0f);

    anim->play("spin");
    // Deactivating ends playback for good: switching the object on again does not resume the clip,
    // so the event at 0.5 stays silent through the following second.
    object->set_active(false);
    EXPECT_FALSE(anim->is_playing());
    object->set_active(true);
    run(1.0f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(AnimationPlayerTest, EventsMayReplayOrStopTheirOwnPlayer) {
    anim->add_clip("pickup", 1.0f);
    anim->add_clip("carry", 1.0f, true);
    // This callback changes the player while it is still handing out events. After it returns, the
    // rest of the old clip's events must be dropped, so "late" is not heard.
    anim->add_event("pickup", 0.25f, "Hero.HasPickedUp", [this] {
        fired.push_back("grab");
        anim->play("carry");
    });
    anim->add_event("pickup", 0.5f, "Hero.Late", note("late"));
    anim->add_event("carry", 0.5f, "Hero.CarryStep", [this] {
        fired.push_back("carry");
        object->set_active(false);
    });
    anim->play("pickup");
    eng.frame(0.75f);  // crosses both pickup events in one frame; the first switches clips
    // The part of the frame left after the switch is not spent on the new clip. From 0.25 to 0.75
    // another 0.5 s remained, which would have reached the "carry" event.
    EXPECT_EQ(fired, std::vector<std::string>{"grab"});
    EXPECT_TRUE(anim->is_playing("carry"));
    run(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"grab", "carry"}));
    EXPECT_FALSE(anim->is_playing());
}

TEST_F(AnimationPlayerTest, PlayAutomaticallyOnEnable) {
    // Switched off first so that the clip and both settings are in place when enabling happens;
    // playback then begins without a frame being pumped.
    object->set_active(false);
    anim->add_clip("attention", 0.5f, true);
    anim->default_clip = "attention";
    anim->play_automatically = true;
    object->set_active(true);
    EXPECT_TRUE(anim->is_playing("attention"));
}

TEST_F(AnimationPlayerTest, BadClipsAndEventsAreRefused) {
    std::vector<std::string> lines;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    anim->add_clip("gun_close", 0.5f);
    EXPECT_THROW(anim->add_clip("gun_close", 1.0f), std::invalid_argument);
    // A looping clip of length 0 would have no end to its passes within a frame, so the length
    // must be above zero.
    EXPECT_THROW(anim->add_clip("loop0", 0.0f, true), std::invalid_argument);
    EXPECT_THROW(anim->add_clip("neg", -1.0f), std::invalid_argument);
    // 0.75 lies beyond the clip's length of 0.5, where playback could not reach it.
    EXPECT_THROW(anim->add_event("gun_close", 0.75f, "X.Y", [] {}), std::invalid_argument);
    EXPECT_THROW(anim->add_event("missing", 0.1f, "X.Y", [] {}), std::invalid_argument);
    EXPECT_THROW(anim->set_speed("gun_close", -1.0f), std::invalid_argument);

    // An unknown name at play time is logged and answered with false rather than thrown. Playing
    // on an inactive object is refused the same way, giving the second line.
    EXPECT_FALSE(anim->play("gun_opn"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Gun has no clip gun_opn"), std::string::npos);
    object->set_active(false);
    EXPECT_FALSE(anim->play("gun_close"));
    EXPECT_EQ(lines.size(), 2u);

    ASSERT_NE(anim->clip("gun_close"), nullptr);
    EXPECT_EQ(anim->clip("gun_close")->length, 0.5f);
    EXPECT_EQ(anim->clip("nope"), nullptr);
    // The refused additions left no trace: one clip remains, still with its first length.
    ASSERT_EQ(anim->clips().size(), 1u);
    EXPECT_EQ(anim->clips()[0]->name, "gun_close");
}

class AnimationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        eng.register_scene("T", [](engine::Scene&) {});
        eng.load_scene_now("T");
        // The object's name appears in the log lines checked below.
        ctrl = &eng.scene()->create_object("myPlayer").add_component<engine::AnimationController>();
        ctrl->add_float("AxisX");
        ctrl->add_bool("Grounded", true);
        ctrl->add_trigger("Jump");
    }
    engine::Engine eng;
    engine::AnimationController* ctrl = nullptr;
};

TEST_F(AnimationControllerTest, ParametersHoldWhatIsSet) {
    EXPECT_TRUE(ctrl->get_bool("Grounded"));
    ctrl->set_float("AxisX", -0.5f);
    ctrl->set_bool("Grounded", false);
    EXPECT_EQ(ctrl->get_float("AxisX"), -0.5f);
    EXPECT_FALSE(ctrl->get_bool("Grounded"));

    ctrl->set_trigger("Jump");
    EXPECT_TRUE(ctrl->get_trigger("Jump"));
    // Consuming reads and clears in one call, so a single set is seen once; get_trigger leaves it
    // set.
    EXPECT_TRUE(ctrl->consume_trigger("Jump"));
    EXPECT_FALSE(ctrl->consume_trigger("Jump"));
    ctrl->set_trigger("Jump");
    ctrl->reset_trigger("Jump");
    EXPECT_FALSE(ctrl->get_trigger("Jump"));
    EXPECT_THROW(ctrl->add_bool("AxisX"), std::invalid_argument);
}

TEST_F(AnimationControllerTest, DampedFloatEasesTowardItsTarget) {
    float previous = 0.0f;
    for (int i = 0; i < 30; ++i) {
        // Each call itself moves the value part of the way, given a damping time and a step
        // length. Thirty calls cover 30/64 = 0.47 s; the value must rise every time without
        // reaching the target.
        ctrl->set_float("AxisX", 1.0f, 0.1f, kStep);
        float now = ctrl->get_float("AxisX");
        EXPECT_GT(now, previous);
        EXPECT_LT(now, 1.0f);
        previous = now;
    }
    EXPECT_GT(previous, 0.95f);                    // about five damping times
    ctrl->set_float("AxisX", 0.25f, 0.0f, kStep);  // no damping snaps
    EXPECT_EQ(ctrl->get_float("AxisX"), 0.25f);
}

TEST_F(AnimationControllerTest, UnknownOrMistypedParametersAreLoggedOnce) {
    std::vector<std::string> lines;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    for (int frame = 0; frame < 3; ++frame) {
        ctrl->set_float("AxisY", 1.0f);
        ctrl->set_bool("AxisX", true);
    }
    // Six bad calls give two lines, one per problem, so a mistake repeated each frame does not
    // flood the log.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("myPlayer has no parameter AxisY"), std::string::npos);
    EXPECT_NE(lines[1].find("AxisX is a float, not a bool"), std::string::npos);
    EXPECT_EQ(ctrl->get_float("AxisX"), 0.0f);
    EXPECT_FALSE(ctrl->get_bool("AxisY"));
}

// A flag found once writes the same parameter as its name does, also after more parameters
// are added; one the controller lacks (or holds as another kind) is empty and quiet.
TEST_F(AnimationControllerTest, BoolFlagsFoundOnceSetTheirParameter) {
    const auto grounded = ctrl->bool_flag("Grounded");
    ASSERT_TRUE(grounded);
    // Adding parameters after the lookup checks that the flag still leads to its own parameter
    // when the controller's set grows.
    ctrl->add_bool("Walk");
    ctrl->add_float("Speed");
    ctrl->set_bool(grounded, false);
    EXPECT_FALSE(ctrl->get_bool("Grounded"));
    const auto walk = ctrl->bool_flag("Walk");
    ctrl->set_bool(walk, true);
    EXPECT_TRUE(ctrl->get_bool("Walk"));
    EXPECT_FALSE(ctrl->get_bool("Grounded"));
    EXPECT_EQ(ctrl->get_float("Speed"), 0.0f);

    std::vector<std::string> lines;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    // Three ways to get an empty flag: no such parameter, a float, and a trigger. Writing through
    // one does nothing and, unlike writing by name, logs nothing.
    for (const char* absent : {"Run", "AxisX", "Jump"}) {
        const auto flag = ctrl->bool_flag(absent);
        EXPECT_FALSE(flag) << absent;
        ctrl->set_bool(flag, true);
    }
    EXPECT_EQ(ctrl->get_float("AxisX"), 0.0f);
    EXPECT_FALSE(ctrl->get_trigger("Jump"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(AnimationControllerTest, SwitchesBetweenDeclaredAnimationSets) {
    EXPECT_EQ(ctrl->animation_set(), "");
    for (const char* set : {"baseC", "fly", "baseCWithPersonInHand", "flyWithPersonInHand"}) {
        ctrl->add_animation_set(set);
    }
    // The first set added becomes the current one without counting as a change.
    EXPECT_EQ(ctrl->animation_set(), "baseC");
    EXPECT_TRUE(ctrl->set_animation_set("fly"));
    EXPECT_TRUE(ctrl->set_animation_set("fly"));
    // Switching to the set already in use succeeds but is not counted, so two calls make one
    // change.
    EXPECT_EQ(ctrl->set_changes(), 1u);
    EXPECT_FALSE(ctrl->set_animation_set("swim"));
    EXPECT_EQ(ctrl->animation_set(), "fly");
    EXPECT_TRUE(ctrl->has_animation_set("baseCWithPersonInHand"));
    EXPECT_FALSE(ctrl->has_animation_set("climb"));
    EXPECT_THROW(ctrl->add_animation_set("fly"), std::invalid_argument);

    ctrl->set_enabled(false);  // a switched-off controller keeps its state
    EXPECT_FALSE(ctrl->enabled());
    EXPECT_EQ(ctrl->animation_set(), "fly");
}

}  // namespace
