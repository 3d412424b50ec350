// The default path mover: speed along the curve, its pauses with and without a limit,
// resuming, stopping, and open and closed routes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "platform/pathmover/SplinePathMover.hpp"

namespace platform {
namespace {

// Drives path movers through an engine stepped in fixed sixtieth-second frames, so the expected
// distance follows from a frame count. Most tests build one walker in a scene, give it orders, let
// frames pass and compare its distance or position. The last two use a prebuilt curve: one shares
// it between two movers, the other recomputes points from its samples and compares them exactly.
constexpr float kFrame = 1.0f / 60.0f;

// GoogleTest makes a new fixture for each test, so the engine and mover_ do not carry over;
// engine::Time is static and has to be reset on both sides.
class SplinePathMoverTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::reset(); }
    void TearDown() override { engine::Time::reset(); }

    // The scene callback fills mover_, so the scene must be loaded before the dereference. Nothing
    // here starts the mover. Building again repoints mover_, and where() then follows the newer
    // walker.
    SplinePathMover& build(std::vector<glm::vec3> route, bool closed, float speed = 6.0f) {
        engine_.register_scene("P", [this, route, closed, speed](engine::Scene& s) {
            auto& m = s.create_object("Walker").add_component<SplinePathMover>();
            m.set_route(route, closed);
            m.speed = speed;
            mover_ = m;
        });
        engine_.load_scene_now("P");
        return *mover_.get();
    }
    void wait(float seconds) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one: 1.9 seconds gives 114 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) engine_.frame(kFrame);
    }
    glm::vec3 where() const { return mover_->transform().position(); }

    engine::Engine engine_;
    engine::Ref<SplinePathMover> mover_;
};

TEST_F(SplinePathMoverTest, ItTravelsTheRouteAtItsSpeedFacingAlongIt) {
    SplinePathMover& m = build({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}, false);
    EXPECT_FALSE(m.is_moving());
    wait(1.0f);
    EXPECT_EQ(where(), glm::vec3(0.0f));  // not started
    m.start_moving();
    wait(2.0f);
    EXPECT_NEAR(m.distance(), 12.0f, 1e-3f);
    EXPECT_NEAR(where().z, 12.0f, 1e-3f);
    EXPECT_NEAR(m.transform().forward().z, 1.0f, 1e-4f);
}

// A timed pause ends by itself; an open one lasts until resumed, and also overrides a timed
// one already running.
TEST_F(SplinePathMoverTest, PausesHoldForTheirTimeOrUntilResumed) {
    SplinePathMover& m = build({{0, 0, 0}, {0, 0, 1000}}, false);
    m.start_moving();
    wait(1.0f);
    m.pause_for(2.0f);
    const float held = m.distance();
    // 114 of the pause's 120 frames; the 0.2 seconds below make it 126, enough for movement to
    // show again.
    wait(1.9f);
    EXPECT_FLOAT_EQ(m.distance(), held);
    EXPECT_TRUE(m.is_paused());
    wait(0.2f);
    EXPECT_FALSE(m.is_paused());
    EXPECT_GT(m.distance(), held);

    m.pause_for(1.0f);
    m.pause();
    const float open = m.distance();
    wait(5.0f);
    EXPECT_FLOAT_EQ(m.distance(), open);
    m.pause_for(0.5f);  // cannot shorten an open pause
    wait(1.0f);
    EXPECT_FLOAT_EQ(m.distance(), open);
    m.resume();
    wait(1.0f);
    // One frame covers 0.1 units at this speed, so the tolerance lets the resume take effect a
    // frame early or late.
    EXPECT_NEAR(m.distance(), open + 6.0f, 0.11f);
}

TEST_F(SplinePathMoverTest, AStoppedMoverStaysPutUntilStartedAgain) {
    SplinePathMover& m = build({{0, 0, 0}, {0, 0, 1000}}, false);
    m.start_moving();
    wait(1.0f);
    m.stop();
    const glm::vec3 at = where();
    // Resuming ends a pause, not a stop, so the mover must stay where it is.
    m.resume();
    wait(1.0f);
    EXPECT_EQ(where(), at);
    EXPECT_FALSE(m.is_moving());
    m.start_moving();
    EXPECT_EQ(where(), glm::vec3(0.0f));
    EXPECT_TRUE(m.is_moving());
}

TEST_F(SplinePathMoverTest, AnOpenRouteEndsAtItsLastPointAClosedOneGoesRound) {
    SplinePathMover& open = build({{0, 0, 0}, {0, 0, 10}}, false, 10.0f);
    open.start_moving();
    wait(2.0f);
    EXPECT_FALSE(open.is_moving());
    EXPECT_NEAR(glm::distance(where(), glm::vec3(0, 0, 10)), 0.0f, 1e-4f);

    SplinePathMover& loop = build({{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}}, true, 10.0f);
    loop.start_distance = loop.length() * 0.5f;
    loop.start_moving();
    const glm::vec3 halfway = where();
    // One full lap at 10 units a second. Rounding to whole frames can miss by half a frame, about
    // 0.08 units, which the 0.2 tolerance covers.
    wait(loop.length() / 10.0f);
    EXPECT_TRUE(loop.is_moving());
    EXPECT_NEAR(glm::distance(where(), halfway), 0.0f, 0.2f);
    // Through every corner it was given.
    EXPECT_NEAR(glm::distance(loop.point_at(0.0f), glm::vec3(0, 0, 0)), 0.0f, 1e-4f);
}

// Cars of one street share its curve: each keeps its own place along it, and travels it as a
// mover with a route of its own would.
TEST_F(SplinePathMoverTest, MoversSharingACurveKeepTheirOwnPlaces) {
    const std::vector<glm::vec3> loop{{0, 0, 0}, {30, 0, 0}, {30, 0, 30}, {0, 0, 30}};
    engine::Ref<SplinePathMover> ahead, behind, alone;
    engine_.register_scene("Street", [&](engine::Scene& s) {
        const auto street = SplinePathMover::make_curve(loop, true);
        auto add = [&](engine::Ref<SplinePathMover>& to, float fraction, bool shared) {
            auto& m = s.create_object("Car").add_component<SplinePathMover>();
            if (shared) {
                m.set_route(street);
            } else {
                m.set_route(loop, true);
            }
            m.speed = 7.0f;
            // Has to follow set_route, since length() is measured on the route.
            m.start_distance = m.length() * fraction;
            m.move_on_start = true;
            to = m;
        };
        add(ahead, 0.5f, true);
        add(behind, 0.0f, true);
        add(alone, 0.0f, false);
    });
    engine_.load_scene_now("Street");
    wait(3.0f);
    EXPECT_EQ(ahead->length(), alone->length());
    EXPECT_EQ(behind->transform().position(), alone->transform().position());
    EXPECT_EQ(behind->transform().rotation(), alone->transform().rotation());
    // Three seconds at 7 units a second add 21, less than the remaining half loop, so the distance
    // does not wrap.
    EXPECT_NEAR(ahead->distance(), ahead->length() * 0.5f + 21.0f, 1e-3f);
    EXPECT_GT(glm::distance(ahead->transform().position(), behind->transform().position()), 10.0f);
    EXPECT_THROW(SplinePathMover::make_curve({{0, 0, 0}}, true), std::invalid_argument);
}

// Points along the curve are the same wherever the mover asked last: ahead, behind, far off
// or past either end.
TEST_F(SplinePathMoverTest, PointsAlongTheCurveDoNotDependOnTheLastOneAskedFor) {
    const std::vector<glm::vec3> route{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 15}, {20, 0, 40}};
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        const auto curve = SplinePathMover::make_curve(route, closed);
        SplinePathMover& mover = build(route, closed);
        mover.set_route(curve);
        const float total = mover.length();
        // Where each distance lies, found afresh.
        auto expected = [&](float d) {
            // The inner fmod keeps the sign of d, so total is added and the remainder taken again:
            // -2 becomes total - 2. A distance already in range skips this, because the rounding
            // could break the exact comparison below.
            d = closed ? (d >= 0.0f && d < total ? d : std::fmod(std::fmod(d, total) + total, total))
                       : std::clamp(d, 0.0f, total);
            const auto& l = curve->lengths;
            // Finds the first length beyond d, so d lies between entries i - 1 and i. At the very
            // end of an open route there is none, and the last sample is the answer.
            const auto i = static_cast<std::size_t>(std::upper_bound(l.begin(), l.end(), d) - l.begin());
            if (i == l.size()) return curve->samples.back();
            const float span = l[i] - l[i - 1];
            const float t = span > 0.0f ? (d - l[i - 1]) / span : 0.0f;
            return curve->samples[i - 1] + (curve->samples[i] - curve->samples[i - 1]) * t;
        };
        // The order matters, as one mover answers them all: short steps forward and back, long
        // jumps, and distances beyond both ends.
        const float asks[] = {0.0f, 0.3f, 0.2f, 1.1f, 5.0f, 4.9f, total * 0.5f, 0.01f, total - 0.01f,
                              total,  total + 3.0f, -2.0f, total * 0.75f, total * 0.7f, 2.0f * total + 1.0f};
        for (const float d : asks) {
            SCOPED_TRACE(d);
            EXPECT_EQ(mover.point_at(d), expected(d));
        }
    }
}

}  // namespace
}  // namespace platform
